#include "core/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#include "core/file_message.h"
#include "posix_file.h"
#include "win/path.h"

namespace core {
namespace {

std::string LowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(win::NativePath(path)).extension().string();
    for (char& c : ext)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext;
}

files::UniqueFd CreateBeside(const std::filesystem::path& target, std::string& name, int& error) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%016llx.tmp",
                      static_cast<unsigned long long>(random()));
        std::filesystem::path candidate =
            target.parent_path() / ("." + target.filename().string() + suffix);
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            name = candidate.string();
            return files::UniqueFd(fd);
        }
        if (errno != EEXIST)
            break;
    }
    error = errno;
    return {};
}

}  // namespace

TextLayout LayoutOfPath(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (ext == ".prn")
        return TextLayout::Fixed;
    if (ext == ".csv")
        return TextLayout::Comma;
    return TextLayout::Tab;
}

int SaveTextFile(const std::string& path, std::string_view text) {
    const std::filesystem::path target = win::NativePath(path);
    std::string temporary;
    int error = 0;
    files::UniqueFd fd = CreateBeside(target, temporary, error);
    if (!fd.valid()) {
        ShowFileMessage(files::OpenSaveMessage(error));
        return 0;
    }
    error = files::WriteAllAt(fd.get(), text.data(), text.size(), 0);
    if (!error && ::fsync(fd.get()) != 0)
        error = errno;
    if (!error)
        error = fd.close();
    if (!error && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error) {
        fd.reset();
        ::unlink(temporary.c_str());
        ShowFileMessage(files::WriteMessage(error));
        return 0;
    }
    return 1;
}

}  // namespace core
