#include "alias/alias_file_io.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include <unistd.h>

namespace tw::alias {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

int OpenFailure(int error) {
    return error == EMFILE || error == ENFILE ? kNoFileHandle : kFileAccess;
}

bool FolderExists(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_directory(file.parent_path(), error);
}

}  // namespace

FileBytes ReadWholeFile(const std::filesystem::path& file) {
    FileBytes result;
    FileHandle handle(std::fopen(file.c_str(), "rb"));
    if (!handle) {
        const int error = errno;
        if (error == ENOENT && FolderExists(file)) {
            result.missing = true;
        } else {
            result.error = OpenFailure(error);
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
    std::FILE* raw = std::fopen(temporary.c_str(), "wb");
    if (!raw)
        return OpenFailure(errno);
    FileHandle handle(raw);
    bool written = std::fwrite(content.data(), 1, content.size(), raw) == content.size();
    written = written && std::fflush(raw) == 0 && ::fsync(::fileno(raw)) == 0;
    const bool closed = std::fclose(handle.release()) == 0;
    if (!written || !closed)
        return kFileAccess;
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    return error ? kFileAccess : 0;
}

}  // namespace tw::alias
