#include "packetfiles/packet_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "framebytes/reader.h"
#include "win/error.h"
#include "win/file_access.h"

namespace tw::controls {
namespace {

constexpr int kHardwareError = 201;
constexpr int kTooManyFiles = 202;
constexpr int kAccessError = 203;
constexpr int kShortRead = 207;
constexpr int kWrongKind = 1001;
constexpr int kInsufficientDiskSpace = 1003;

PacketFileStatus OpenFailure(int error) {
    if (win::IsDiskFull(error))
        return {PacketFileStatus::openFailed, 0, kInsufficientDiskSpace};
    return {PacketFileStatus::openFailed,
            error == EMFILE || error == ENFILE ? kTooManyFiles : kAccessError, 0};
}

PacketFileStatus IoFailure(int error) {
    if (win::IsDiskFull(error))
        return {PacketFileStatus::ioFailed, 0, kInsufficientDiskSpace};
    return {PacketFileStatus::ioFailed, error == EIO ? kHardwareError : kAccessError, 0};
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and reports the close's own failure (a delayed write error shows here).
    int close() {
        const int result = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return result;
    }

  private:
    void reset() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    int fd_;
};

void StoreLe32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

PacketFileStatus ReadPacketFile(const std::filesystem::path& path, uint32_t tag,
                                uint8_t data[kFrameBytes], AttributeMask* mask) {
    FileDescriptor file(win::OpenRegularFile(path));
    if (file.get() < 0)
        return OpenFailure(errno);
    PacketFile image{};
    auto* bytes = reinterpret_cast<uint8_t*>(&image);
    size_t got = 0;
    while (got < sizeof image) {
        const ssize_t n = ::read(file.get(), bytes + got, sizeof image - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return IoFailure(errno);
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }

    const FrameView view(bytes, got);
    const std::optional<uint32_t> kind = view.le32(0);
    if (!kind)
        return {PacketFileStatus::shortFile, kShortRead, 0};
    if (*kind != tag)
        return {PacketFileStatus::wrongTag, 0, kWrongKind};
    AttributeMask words{};
    for (size_t w = 0; w < ATTRIBUTE_MASK_WORDS; ++w) {
        const std::optional<uint32_t> word = view.le32(offsetof(PacketFile, mask) + 4 * w);
        if (!word)
            return {PacketFileStatus::shortFile, kShortRead, 0};
        words.words[w] = *word;
    }
    if (!view.copy(offsetof(PacketFile, data), data, kFrameBytes))
        return {PacketFileStatus::shortFile, kShortRead, 0};
    *mask = words;
    return {};
}

PacketFileStatus WritePacketFile(const std::filesystem::path& path, uint32_t tag,
                                 const uint8_t data[kFrameBytes], const AttributeMask& mask) {
    PacketFile image{};
    StoreLe32(image.kindTag, tag);
    std::memcpy(image.data, data, kFrameBytes);
    for (size_t w = 0; w < ATTRIBUTE_MASK_WORDS; ++w)
        StoreLe32(image.mask + 4 * w, mask.words[w]);

    win::FileReplacement save;
    const int fd = save.Begin(path);
    if (fd < 0)
        return OpenFailure(errno);
    FileDescriptor file(fd);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&image);
    if (!WriteAll(file.get(), bytes, sizeof image) || win::FlushFile(file.get()) != 0 ||
        file.close() != 0) {
        const int error = errno;
        file.close();
        return IoFailure(error);
    }
    if (const int error = save.Commit())
        return OpenFailure(error);
    return {};
}

}  // namespace tw::controls
