#include "core/decoder/packet_index.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "../files/posix_file.h"
#include "core/capture_reader.h"
#include "framebytes/reader.h"
#include "msgbox/msgbox.h"
#include "netutil/numbers.h"
#include "win/clock.h"
#include "win/file_access.h"
#include "win/path.h"
#include "win/ui.h"

namespace core {
namespace {

constexpr const char* kBoxCaption = "Tarnwick";
constexpr size_t kIndexBufferEntries = 8192;
constexpr uint32_t kRecordsBetweenClockChecks = 256;

files::UniqueFd OpenForReading(const std::string& path) {
    return files::UniqueFd(::open(win::NativePath(path).c_str(), O_RDONLY | O_CLOEXEC));
}

void PutLe32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutLe64(uint8_t* out, uint64_t value) {
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

void ShowBuildError(const char* text) {
    win::MessageBox(nullptr, text, kBoxCaption, win::MB_OK);
}

std::string WithCommas(uint64_t value) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(value));
    char grouped[32];
    if (std::strlen(digits) < 4)
        return digits;
    AddComma(digits, grouped);
    return grouped;
}

}  // namespace

int ReadIndexHeader(const std::string& indexPath, PacketIndexHeader& header) {
    files::UniqueFd fd = OpenForReading(indexPath);
    if (!fd.valid()) {
        ErrMessage(204);
        return 0;
    }
    uint8_t bytes[PACKET_INDEX_HEADER_SIZE];
    if (files::ReadUpTo(fd.get(), bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        ErrMessage(201);
        return 0;
    }
    tw::FrameView view(bytes, sizeof bytes);
    std::memcpy(header.magic, bytes, 4);
    header.packetCount = *view.le32(4);
    header.firstTimeHigh = *view.le32(8);
    header.lastTimeHigh = *view.le32(12);
    std::memcpy(header.reserved, bytes + 16, sizeof header.reserved);
    return 1;
}

int ReadIndexEntry(const std::string& indexPath, uint32_t n, uint64_t& offset) {
    PacketIndexHeader header;
    if (!ReadIndexHeader(indexPath, header) || n >= header.packetCount)
        return 0;
    files::UniqueFd fd = OpenForReading(indexPath);
    uint8_t bytes[PACKET_INDEX_ENTRY_SIZE];
    if (!fd.valid() || files::ReadUpTo(fd.get(), bytes, sizeof bytes, IndexEntryOffset(n)) !=
                           static_cast<ssize_t>(sizeof bytes)) {
        ErrMessage(204);
        return 0;
    }
    offset = *tw::FrameView(bytes, sizeof bytes).le64(0);
    return 1;
}

int ReadIndexedRecordHeader(const std::string& indexPath, const std::string& capturePath,
                            uint32_t n, CaptureRecordHeader& header) {
    uint64_t offset = 0;
    if (!ReadIndexEntry(indexPath, n, offset))
        return 0;
    files::UniqueFd fd = OpenForReading(capturePath);
    uint8_t bytes[CAPTURE_RECORD_HEADER_SIZE];
    if (!fd.valid() || files::ReadUpTo(fd.get(), bytes, sizeof bytes, offset) !=
                           static_cast<ssize_t>(sizeof bytes))
        return 0;
    tw::FrameView view(bytes, sizeof bytes);
    header.frameLength = *view.le16(0);
    header.timeHigh = *view.le32(2);
    header.timeLow = *view.le32(6);
    return 1;
}

bool IndexMatches(const std::string& indexPath, const std::string& capturePath,
                  const PacketIndexHeader& header) {
    if (std::memcmp(header.magic, PACKET_INDEX_MAGIC, sizeof header.magic) != 0 ||
        header.packetCount == 0)
        return false;
    CaptureRecordHeader first{}, last{};
    return ReadIndexedRecordHeader(indexPath, capturePath, 0, first) &&
           first.timeHigh == header.firstTimeHigh &&
           ReadIndexedRecordHeader(indexPath, capturePath, header.packetCount - 1, last) &&
           last.timeHigh == header.lastTimeHigh;
}

PacketIndexBuilder::PacketIndexBuilder(std::string capturePath, std::string indexPath,
                                       LineFn addLine, PumpFn pump,
                                       std::chrono::milliseconds pumpInterval)
    : capturePath_(std::move(capturePath)),
      indexPath_(std::move(indexPath)),
      addLine_(std::move(addLine)),
      pump_(std::move(pump)),
      pumpInterval_(pumpInterval) {}

std::string PacketIndexBuilder::CountText() const {
    return WithCommas(count_);
}

void PacketIndexBuilder::Stop() {
    stop_ = true;
    if (addLine_)
        addLine_("The stop button is pushed.");
}

void PacketIndexBuilder::ClosingLines(std::chrono::system_clock::time_point start) {
    if (!addLine_)
        return;
    auto now = win::GetClock().now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    char line[128];
    std::snprintf(line, sizeof line, "%.4u/%.2u/%.2u %.2u:%.2u:%.2u %s",
                  unsigned(local.tm_year + 1900), unsigned(local.tm_mon + 1),
                  unsigned(local.tm_mday), unsigned(local.tm_hour), unsigned(local.tm_min),
                  unsigned(local.tm_sec), "Done.");
    addLine_(line);
    auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - start).count();
    uint64_t total = elapsed > 0 ? static_cast<uint64_t>(elapsed) : 0;
    std::snprintf(line, sizeof line, "%s %u/%.2u:%.2u:%.2u", "Operation Time",
                  unsigned(total / 86400), unsigned(total / 3600 % 24), unsigned(total / 60 % 60),
                  unsigned(total % 60));
    addLine_(line);
}

IndexBuildResult PacketIndexBuilder::Build() {
    auto start = win::GetClock().now();
    CaptureFileReader reader;
    FileMessage opened = reader.OpenQuiet(capturePath_);
    if (!opened && reader.Info().headerBytes < CAPTURE_MAGIC_SIZE + 1)
        opened = ErrorMessage(203);
    if (opened == Warning(1005))
        opened = ErrorMessage(203);
    if (opened == Warning(1002))
        opened = Warning(1001);
    if (opened) {
        ShowFileMessage(opened);
        ClosingLines(start);
        return IndexBuildResult::EarlyFailure;
    }

    win::FileReplacement save;
    files::UniqueFd index(save.Begin(win::NativePath(indexPath_)));
    if (!index.valid()) {
        const int error = errno;
        bool denied = error == EACCES || error == EPERM || error == EROFS;
        ShowBuildError(denied ? "Index Create Error. (permission)" : "Index Create Error");
        ClosingLines(start);
        return IndexBuildResult::EarlyFailure;
    }
    if (addLine_) {
        std::string name = win::NativePath(indexPath_).filename().string();
        addLine_("File " + name + " is Created.");
    }
    busy_ = true;
    stop_ = false;
    count_ = 0;

    uint32_t firstTimeHigh = 0, lastTimeHigh = 0;
    IndexBuildResult result = Walk(reader, index.get(), firstTimeHigh, lastTimeHigh);
    reader.Close();
    if (result == IndexBuildResult::Written) {
        uint8_t header[PACKET_INDEX_HEADER_SIZE] = {};
        std::memcpy(header, PACKET_INDEX_MAGIC, 4);
        PutLe32(header + 4, count_);
        PutLe32(header + 8, firstTimeHigh);
        PutLe32(header + 12, lastTimeHigh);
        if (files::WriteAllAt(index.get(), header, sizeof header, 0) != 0 ||
            win::FlushFile(index.get()) != 0 || index.close() != 0) {
            ShowBuildError("Error on writing index label.");
            result = IndexBuildResult::Stopped;
        } else if (save.Commit() != 0) {
            ShowBuildError("Index Create Error");
            result = IndexBuildResult::Stopped;
        }
    }
    if (result != IndexBuildResult::Written) {
        index.reset();
        save.Discard();
    }
    ClosingLines(start);
    busy_ = false;
    return result;
}

IndexBuildResult PacketIndexBuilder::Walk(CaptureFileReader& reader, int indexFd,
                                          uint32_t& firstTimeHigh, uint32_t& lastTimeHigh) {
    const uint64_t fileSize = reader.Info().fileSize;
    std::vector<uint8_t> buffer;
    buffer.reserve(kIndexBufferEntries * PACKET_INDEX_ENTRY_SIZE);
    uint64_t written = PACKET_INDEX_HEADER_SIZE;
    auto flush = [&]() {
        if (buffer.empty())
            return true;
        if (files::WriteAllAt(indexFd, buffer.data(), buffer.size(), written) != 0) {
            ShowBuildError("Error on writing index.");
            return false;
        }
        written += buffer.size();
        buffer.clear();
        return true;
    };

    auto lastPump = std::chrono::steady_clock::now();
    uint32_t sinceCheck = 0;
    CaptureRecordView record;
    while (!stop_) {
        uint64_t offset = reader.Position();
        RecordStatus status = reader.ReadHeader(record);
        if (status == RecordStatus::Record)
            status = reader.ReadFrame(record);
        if (status == RecordStatus::End)
            break;
        if (status == RecordStatus::Damaged) {
            // A file cut inside its last record ends there; damage before the end is an error.
            uint64_t needed = offset + CAPTURE_RECORD_HEADER_SIZE;
            if (record.offset == offset)
                needed += record.frameLength;
            if (needed > fileSize)
                break;
            ShowBuildError("Error on reading selected header.");
            return IndexBuildResult::Stopped;
        }
        uint8_t entry[PACKET_INDEX_ENTRY_SIZE];
        PutLe64(entry, record.offset);
        buffer.insert(buffer.end(), entry, entry + sizeof entry);
        if (buffer.size() >= buffer.capacity() && !flush())
            return IndexBuildResult::Stopped;
        if (count_ == 0)
            firstTimeHigh = record.time.timeHigh;
        lastTimeHigh = record.time.timeHigh;
        ++count_;
        if (count_ == UINT32_MAX)
            break;
        if (++sinceCheck >= kRecordsBetweenClockChecks) {
            sinceCheck = 0;
            auto now = std::chrono::steady_clock::now();
            if (now - lastPump >= pumpInterval_) {
                lastPump = now;
                if (pump_)
                    pump_();
            }
        }
    }
    if (stop_)
        return IndexBuildResult::Stopped;
    return flush() ? IndexBuildResult::Written : IndexBuildResult::Stopped;
}

}  // namespace core
