#include "win/path.h"

#include <string>

namespace win {

std::filesystem::path NativePath(std::string_view windowsPath) {
    std::string path(windowsPath);
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    return path;
}

}  // namespace win
