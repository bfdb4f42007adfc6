#include "alias/alias_file_io.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include <unistd.h>

#include "msgbox/msgbox.h"
#include "win/error.h"
#include "win/file_access.h"

namespace tw::alias {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

int OpenFailure(int error) {
    if (win::IsDiskFull(error))
        return kInsufficientDiskSpace;
    return error == EMFILE || error == ENFILE ? kNoFileHandle : kFileAccess;
}

int WriteFailure(int error) {
    return win::IsDiskFull(error) ? kInsufficientDiskSpace : kFileAccess;
}

bool FolderExists(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_directory(file.parent_path(), error);
}

}  // namespace

FileBytes ReadWholeFile(const std::filesystem::path& file) {
    FileBytes result;
    const int fd = win::OpenRegularFile(file);
    FileHandle handle(fd >= 0 ? ::fdopen(fd, "rb") : nullptr);
    if (!handle) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        if (error == ENOENT && FolderExists(file)) {
            result.missing = true;
        } else {
            result.error = OpenFailure(error);
            result.unopened = true;
        }
        return result;
    }
    std::uint8_t chunk[4096];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, handle.get());
        result.bytes.insert(result.bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk)
            break;
    }
    if (std::ferror(handle.get())) {
        result.error = kFileAccess;
        result.bytes.clear();
    }
    return result;
}

int ReplaceFileWith(const std::filesystem::path& temporary, const std::filesystem::path& target,
                    std::string_view content) {
    win::FileReplacement save;
    const int fd = save.Begin(target, temporary.parent_path());
    std::FILE* raw = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!raw) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        return OpenFailure(error);
    }
    FileHandle handle(raw);
    int error = 0;
    errno = 0;
    if (std::fwrite(content.data(), 1, content.size(), raw) != content.size() ||
        std::fflush(raw) != 0 || win::FlushFile(::fileno(raw)) != 0)
        error = errno ? errno : EIO;
    if (std::fclose(handle.release()) != 0 && !error)
        error = errno ? errno : EIO;
    if (!error)
        error = save.Commit();
    return error ? WriteFailure(error) : 0;
}

void ShowFailure(int failure) {
    if (failure == kInsufficientDiskSpace)
        WarningMessage(failure);
    else
        ErrMessage(failure);
}

}  // namespace tw::alias
