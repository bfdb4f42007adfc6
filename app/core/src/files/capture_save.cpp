#include "core/capture_save.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/capture_file.h"
#include "posix_file.h"
#include "win/file_access.h"
#include "win/path.h"

namespace core {
namespace {

constexpr size_t kWriteBufferSize = 256 * 1024;
// A frame longer than the 16-bit length field is cut to what the field can say, so that the
// header never disagrees with the bytes behind it.
constexpr uint32_t kMaxSavedFrame = 0xFFFF;

std::string ResolvedPath(const std::string& path, const std::string& installDir) {
    std::filesystem::path target = win::NativePath(path);
    if (target.is_relative() && !installDir.empty())
        target = win::NativePath(installDir) / target;
    return target.string();
}

}  // namespace

struct CaptureFileWriter::Impl {
    files::UniqueFd fd;
    std::string target;
    win::FileReplacement save;
    std::vector<uint8_t> buffer;
    uint64_t fileOffset = 0;
    bool failed = false;
};

CaptureFileWriter::CaptureFileWriter() : impl_(std::make_unique<Impl>()) {}

CaptureFileWriter::~CaptureFileWriter() {
    impl_->fd.reset();
}

int CaptureFileWriter::Fail(FileMessage message) {
    if (!impl_->failed)
        ShowFileMessage(message);
    impl_->failed = true;
    return 0;
}

int CaptureFileWriter::Create(const std::string& path, const std::string& installDir) {
    Impl& impl = *impl_;
    impl.target = ResolvedPath(path, installDir);
    impl.fd = files::UniqueFd(impl.save.Begin(impl.target));
    if (!impl.fd.valid())
        return Fail(files::OpenSaveMessage(errno));
    impl.buffer.reserve(kWriteBufferSize);
    uint8_t magic[CAPTURE_MAGIC_SIZE] = {CAPTURE_MAGIC[0], CAPTURE_MAGIC[1], CAPTURE_MAGIC[2],
                                         CAPTURE_FILE_SAVED};
    impl.buffer.assign(magic, magic + sizeof magic);
    return 1;
}

int CaptureFileWriter::Flush() {
    Impl& impl = *impl_;
    if (impl.buffer.empty())
        return 1;
    int error =
        files::WriteAllAt(impl.fd.get(), impl.buffer.data(), impl.buffer.size(), impl.fileOffset);
    if (error)
        return Fail(files::WriteMessage(error));
    impl.fileOffset += impl.buffer.size();
    impl.buffer.clear();
    return 1;
}

int CaptureFileWriter::Append(PacketTime time, std::span<const uint8_t> frame) {
    Impl& impl = *impl_;
    if (impl.failed || !impl.fd.valid())
        return 0;
    uint32_t length =
        frame.size() > kMaxSavedFrame ? kMaxSavedFrame : static_cast<uint32_t>(frame.size());
    // A frame of no bytes would read as the end record and hide every packet behind it.
    if (length == 0)
        return 1;
    if (impl.buffer.size() + CAPTURE_RECORD_HEADER_SIZE + length > kWriteBufferSize && !Flush())
        return 0;
    uint8_t header[CAPTURE_RECORD_HEADER_SIZE];
    EncodeRecordHeader(header, static_cast<uint16_t>(length), time);
    impl.buffer.insert(impl.buffer.end(), header, header + sizeof header);
    impl.buffer.insert(impl.buffer.end(), frame.data(), frame.data() + length);
    return 1;
}

int CaptureFileWriter::Commit() {
    Impl& impl = *impl_;
    if (impl.failed || !impl.fd.valid())
        return 0;
    impl.buffer.insert(impl.buffer.end(), CAPTURE_RECORD_END,
                       CAPTURE_RECORD_END + CAPTURE_RECORD_HEADER_SIZE);
    if (!Flush())
        return 0;
    if (win::FlushFile(impl.fd.get()) != 0)
        return Fail(files::WriteMessage(errno));
    if (int error = impl.fd.close())
        return Fail(files::WriteMessage(error));
    if (const int renameError = impl.save.Commit())
        return Fail(files::WriteMessage(renameError));
    return 1;
}

int SaveCaptureFile(const std::string& path, const std::string& installDir,
                    std::span<const CapturePacketRef> packets) {
    CaptureFileWriter writer;
    if (!writer.Create(path, installDir))
        return 0;
    for (const CapturePacketRef& packet : packets) {
        std::span<const uint8_t> frame(packet.frame, packet.frame ? packet.length : 0);
        if (!writer.Append(packet.time, frame))
            return 0;
    }
    return writer.Commit();
}

}  // namespace core
