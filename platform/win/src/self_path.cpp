#include "self_path.h"

#include <dlfcn.h>

#include <system_error>

namespace win {

std::filesystem::path ThisLibraryPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&ThisLibraryPath), &info) == 0 || !info.dli_fname) {
        return {};
    }
    std::error_code error;
    auto path = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::filesystem::path(info.dli_fname) : path;
}

std::filesystem::path ProgramPath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

}  // namespace win
