#include "core/capture_reader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "core/ring_walk.h"
#include "framebytes/reader.h"
#include "posix_file.h"
#include "win/file_access.h"
#include "win/path.h"

namespace core {
namespace {

// Large enough to hold any record (10 + 65535 bytes) whole after one refill.
constexpr uint32_t kReadBufferSize = 256 * 1024;
constexpr uint64_t kMaxFileSize = 0xFFFFFFFFull;  // 4 GiB and more: warning 1004

}  // namespace

struct CaptureFileReader::Impl {
    files::UniqueFd fd;
    std::vector<uint8_t> buffer;
    uint64_t bufferStart = 0;
    uint32_t bufferLength = 0;
    std::vector<uint32_t> tornSlots;  // sorted
};

CaptureFileReader::CaptureFileReader() : impl_(std::make_unique<Impl>()) {}
CaptureFileReader::~CaptureFileReader() = default;

int CaptureFileReader::Open(const std::string& path) {
    FileMessage message = OpenQuiet(path);
    ShowFileMessage(message);
    return message ? 0 : 1;
}

FileMessage CaptureFileReader::OpenQuiet(const std::string& path) {
    Close();
    files::UniqueFd fd(win::OpenRegularFile(win::NativePath(path)));
    if (!fd.valid())
        return ErrorMessage(204);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return ErrorMessage(204);
    CaptureFileInfo info;
    info.fileSize = static_cast<uint64_t>(st.st_size);
    if (info.fileSize > kMaxFileSize)
        return Warning(1004);
    if (info.fileSize == 0)
        return Warning(1005);

    ssize_t got = files::ReadUpTo(fd.get(), info.header, sizeof info.header, 0);
    if (got < static_cast<ssize_t>(CAPTURE_MAGIC_SIZE))
        return ErrorMessage(203);
    info.headerBytes = static_cast<uint32_t>(got);

    // Bit 7 of the third magic byte carries nothing.
    uint8_t magic2 = info.header[2] & 0x7F;
    if (info.header[0] != CAPTURE_MAGIC[0] || info.header[1] != CAPTURE_MAGIC[1] ||
        magic2 != CAPTURE_MAGIC[2])
        return Warning(1001);
    info.version = info.header[3];
    if (info.version < CAPTURE_FILE_SAVED || info.version > CAPTURE_FILE_CYCLIC)
        return Warning(1002);

    info.firstRecord = CAPTURE_MAGIC_SIZE;
    if (info.version == CAPTURE_FILE_CYCLIC) {
        if (info.headerBytes < RING_FILE_HEADER_SIZE)
            return ErrorMessage(203);
        tw::FrameView view(info.header, info.headerBytes);
        std::memcpy(info.ring.magic, info.header, 4);
        info.ring.slotCount = *view.le32(4);
        info.ring.nextSlot = *view.le32(8);
        info.ring.created = info.header[12];
        info.ring.wrapped = info.header[13];
        // A ring the writer cannot have made is refused as damaged.
        if (info.ring.slotCount == 0 || info.ring.slotCount > RING_MAX_SLOTS ||
            info.ring.nextSlot >= info.ring.slotCount)
            return ErrorMessage(201);
    }

    try {
        // No record is longer than the file, so a small file needs no more than its size.
        impl_->buffer.resize(
            static_cast<size_t>(std::min<uint64_t>(kReadBufferSize, info.fileSize)));
    } catch (const std::bad_alloc&) {
        return ErrorMessage(101);
    }
    impl_->fd = std::move(fd);
    impl_->bufferLength = 0;
    impl_->tornSlots.clear();
    if (info.version == CAPTURE_FILE_CYCLIC)
        OrderRing(info);
    info_ = info;
    position_ = info.firstRecord;
    slotsWalked_ = 0;
    headerPending_ = false;
    stopped_ = RecordStatus::Record;
    return {};
}

void CaptureFileReader::OrderRing(CaptureFileInfo& info) {
    const uint64_t fileSize = info.fileSize;
    auto look = [this, fileSize](uint32_t slot) {
        const uint64_t offset = RingSlotOffset(slot);
        tw::FrameView header(Bytes(offset, CAPTURE_RECORD_HEADER_SIZE));
        auto length = header.le16(0);
        auto timeHigh = header.le32(2);
        auto timeLow = header.le32(6);
        if (!length || !timeHigh || !timeLow)
            return SlotLook{SlotKind::Missing};
        if (std::equal(header.data(), header.data() + CAPTURE_RECORD_HEADER_SIZE,
                       RING_NEXT_SLOT_MARK))
            return SlotLook{SlotKind::Mark};
        if (*length == 0)
            return SlotLook{SlotKind::End};
        if (*length > CAPTURE_MAX_FRAME || offset + CAPTURE_RECORD_HEADER_SIZE + *length > fileSize)
            return SlotLook{SlotKind::Torn};
        return SlotLook{SlotKind::Record, {*timeHigh, *timeLow}};
    };
    RingWalk walk = core::FindRingWalk(info.ring, look);
    info.firstRecord = RingSlotOffset(walk.first);
    info.ringSlots = walk.count;
    info.damagedSlots = static_cast<uint32_t>(walk.torn.size());
    impl_->tornSlots = std::move(walk.torn);
}

void CaptureFileReader::Close() {
    impl_->fd.reset();
    impl_->bufferLength = 0;
    impl_->tornSlots.clear();
    info_ = {};
    position_ = 0;
    stopped_ = RecordStatus::Damaged;
}

int CaptureFileReader::Seek(uint64_t offset) {
    if (!impl_->fd.valid())
        return 0;
    if (info_.version == CAPTURE_FILE_CYCLIC) {
        if (offset < RING_FILE_HEADER_SIZE)
            return 0;
        uint64_t slot = (offset - RING_FILE_HEADER_SIZE) / HD_SLOT_SIZE;
        if (RingSlotOffset(static_cast<uint32_t>(slot)) != offset || slot >= info_.ring.slotCount)
            return 0;
        uint32_t count = info_.ring.slotCount;
        uint32_t first =
            static_cast<uint32_t>((info_.firstRecord - RING_FILE_HEADER_SIZE) / HD_SLOT_SIZE);
        slotsWalked_ = static_cast<uint32_t>((slot + count - first) % count);
    } else if (offset < CAPTURE_MAGIC_SIZE || offset > info_.fileSize) {
        return 0;
    }
    position_ = offset;
    headerPending_ = false;
    stopped_ = RecordStatus::Record;
    return 1;
}

std::span<const uint8_t> CaptureFileReader::Bytes(uint64_t offset, uint32_t count) {
    Impl& impl = *impl_;
    uint64_t bufferEnd = impl.bufferStart + impl.bufferLength;
    if (offset < impl.bufferStart || offset + count > bufferEnd) {
        ssize_t got =
            files::ReadUpTo(impl.fd.get(), impl.buffer.data(), impl.buffer.size(), offset);
        impl.bufferStart = offset;
        impl.bufferLength = got > 0 ? static_cast<uint32_t>(got) : 0;
    }
    tw::FrameView view(impl.buffer.data(), impl.bufferLength);
    return view.bytes(static_cast<size_t>(offset - impl.bufferStart), count);
}

RecordStatus CaptureFileReader::ReadHeader(CaptureRecordView& record) {
    if (stopped_ != RecordStatus::Record)
        return stopped_;
    bool ring = info_.version == CAPTURE_FILE_CYCLIC;
    while (ring && slotsWalked_ < info_.ringSlots && AtTornSlot())
        StepPastSlot();
    // A ring that was never ended has no end record: its data ends with its newest record.
    if (ring && slotsWalked_ >= info_.ringSlots)
        return stopped_ = RecordStatus::End;

    tw::FrameView header(Bytes(position_, CAPTURE_RECORD_HEADER_SIZE));
    auto length = header.le16(0);
    auto timeHigh = header.le32(2);
    auto timeLow = header.le32(6);
    if (!length || !timeHigh || !timeLow)
        return stopped_ = RecordStatus::Damaged;
    if (*length == 0)
        return stopped_ = RecordStatus::End;
    if (ring && *length > CAPTURE_MAX_FRAME)
        return stopped_ = RecordStatus::Damaged;

    record.offset = position_;
    record.frameLength = *length;
    record.time = {*timeHigh, *timeLow};
    record.frame = {};
    headerPending_ = true;
    return RecordStatus::Record;
}

RecordStatus CaptureFileReader::ReadFrame(CaptureRecordView& record) {
    if (stopped_ != RecordStatus::Record)
        return stopped_;
    if (!headerPending_ || record.offset != position_)
        return stopped_ = RecordStatus::Damaged;
    headerPending_ = false;
    auto frame = Bytes(position_ + CAPTURE_RECORD_HEADER_SIZE, record.frameLength);
    if (frame.size() != record.frameLength)
        return stopped_ = RecordStatus::Damaged;
    record.frame = frame;
    StepPast(record);
    return RecordStatus::Record;
}

void CaptureFileReader::StepPast(const CaptureRecordView& record) {
    if (info_.version != CAPTURE_FILE_CYCLIC) {
        position_ = record.offset + CAPTURE_RECORD_HEADER_SIZE + record.frameLength;
        return;
    }
    StepPastSlot();
}

void CaptureFileReader::StepPastSlot() {
    position_ += HD_SLOT_SIZE;
    if (position_ >= RingSlotOffset(info_.ring.slotCount))
        position_ = RING_FILE_HEADER_SIZE;
    ++slotsWalked_;
}

bool CaptureFileReader::AtTornSlot() const {
    const auto& torn = impl_->tornSlots;
    if (torn.empty())
        return false;
    const auto slot = static_cast<uint32_t>((position_ - RING_FILE_HEADER_SIZE) / HD_SLOT_SIZE);
    return std::binary_search(torn.begin(), torn.end(), slot);
}

RecordStatus CaptureFileReader::Next(CaptureRecordView& record) {
    RecordStatus status = ReadHeader(record);
    return status == RecordStatus::Record ? ReadFrame(record) : status;
}

PageResult ReadCapturePage(CaptureFileReader& reader, uint32_t pageSize,
                           const std::function<PageKeep(const CaptureRecordView&)>& sink) {
    PageResult result;
    CaptureRecordView record;
    for (;;) {
        RecordStatus status = reader.ReadHeader(record);
        if (status == RecordStatus::End)
            return result;
        if (status == RecordStatus::Record && result.packetsKept >= pageSize) {
            result.status = PageStatus::Full;
            result.nextOffset = record.offset;
            return result;
        }
        if (status == RecordStatus::Record)
            status = reader.ReadFrame(record);
        if (status == RecordStatus::Damaged) {
            ShowFileMessage(ErrorMessage(201));
            result.status = PageStatus::Damaged;
            return result;
        }
        ++result.recordsRead;
        PageKeep keep = sink(record);
        if (keep == PageKeep::Abort) {
            result.status = PageStatus::Aborted;
            return result;
        }
        if (keep == PageKeep::Kept)
            ++result.packetsKept;
    }
}

}  // namespace core
