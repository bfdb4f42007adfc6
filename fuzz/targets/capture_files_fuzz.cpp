// A fuzzed capture file (.tnw: a saved file, a slice, a ring), opened by CaptureFileReader,
// walked record by record and page by page, saved again and read back. Input: the file.
// Besides the sanitizers' findings it checks that a file is refused with the message its first
// bytes call for, that the walk yields exactly the records a plain reading of the bytes finds
// (each inside the file, a ring's in its slots from where its order begins, without its torn
// slots and never more than its slots), that pages of two records joined by Seek give the same
// records and show error 201 once at damage, and that saving the records and reading the saved
// file gives them back unchanged.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/capture_reader.h"
#include "core/capture_save.h"
#include "core/ring_walk.h"
#include "framebytes/reader.h"
#include "fuzz_support.h"

namespace {

using core::CaptureFileInfo;
using core::CaptureFileReader;
using core::CaptureRecordView;
using core::FileMessage;
using core::RecordStatus;

constexpr uint32_t kPageSize = 2;

struct Record {
    uint64_t offset = 0;
    uint32_t timeHigh = 0;
    uint32_t timeLow = 0;
    std::vector<uint8_t> frame;
    // The offset is where the record sits in its own file; a saved copy sits elsewhere.
    bool sameContent(const Record& other) const {
        return timeHigh == other.timeHigh && timeLow == other.timeLow && frame == other.frame;
    }
    bool operator==(const Record&) const = default;
};

struct Walk {
    std::vector<Record> records;
    RecordStatus end = RecordStatus::End;
    bool operator==(const Walk&) const = default;
};

Record Copy(const CaptureRecordView& view) {
    return {view.offset, view.time.timeHigh, view.time.timeLow,
            std::vector<uint8_t>(view.frame.begin(), view.frame.end())};
}

// What opening the file must answer, from its first bytes alone.
FileMessage ExpectedOpen(const tw::FrameView& file) {
    if (file.size() == 0)
        return core::Warning(1005);
    if (file.size() < CAPTURE_MAGIC_SIZE)
        return core::ErrorMessage(203);
    if (*file.u8(0) != 0xC9 || *file.u8(1) != 0xD8 || (*file.u8(2) & 0x7F) != 0)
        return core::Warning(1001);
    const uint8_t version = *file.u8(3);
    if (version < 1 || version > 3)
        return core::Warning(1002);
    if (version == 3) {
        if (file.size() < RING_FILE_HEADER_SIZE)
            return core::ErrorMessage(203);
        const uint32_t slots = *file.le32(4), next = *file.le32(8);
        if (slots == 0 || slots > RING_MAX_SLOTS || next >= slots)
            return core::ErrorMessage(201);
    }
    return {};
}

// A ring slot as the bytes show it.
core::SlotLook LookAt(const tw::FrameView& file, uint32_t slot) {
    const uint64_t at = RingSlotOffset(slot);
    const auto length = file.le16(at);
    const auto high = file.le32(at + 2), low = file.le32(at + 6);
    if (!length || !high || !low)
        return {core::SlotKind::Missing};
    if (std::memcmp(file.data() + at, RING_NEXT_SLOT_MARK, CAPTURE_RECORD_HEADER_SIZE) == 0)
        return {core::SlotKind::Mark};
    if (*length == 0)
        return {core::SlotKind::End};
    if (*length > CAPTURE_MAX_FRAME || !file.has(at + CAPTURE_RECORD_HEADER_SIZE, *length))
        return {core::SlotKind::Torn};
    return {core::SlotKind::Record, {*high, *low}};
}

// Where a ring's walk begins, how far it goes and what it skips.
core::RingWalk RingOrder(const tw::FrameView& file) {
    RingFileHeader header{};
    header.slotCount = *file.le32(4);
    header.nextSlot = *file.le32(8);
    header.wrapped = *file.u8(13);
    const core::RingWalk order =
        core::FindRingWalk(header, [&](uint32_t slot) { return LookAt(file, slot); });
    FUZZ_CHECK(order.first < header.slotCount && order.count <= header.slotCount,
               "a walk outside the ring");
    FUZZ_CHECK(std::is_sorted(order.torn.begin(), order.torn.end()) &&
                   order.torn.size() <= RING_HEADER_INTERVAL + 3 &&
                   (order.torn.empty() || order.torn.back() < header.slotCount),
               "torn slots that no crash leaves");
    return order;
}

// The records a plain reading of the bytes finds: one after the other from byte 4, or round
// the ring's slots from the oldest, the torn ones left out.
Walk ExpectedWalk(const tw::FrameView& file) {
    Walk walk;
    const bool ring = *file.u8(3) == CAPTURE_FILE_CYCLIC;
    const uint32_t slots = ring ? *file.le32(4) : 0;
    const core::RingWalk order = ring ? RingOrder(file) : core::RingWalk{};
    uint64_t at = ring ? RingSlotOffset(order.first) : CAPTURE_MAGIC_SIZE;
    for (uint32_t walked = 0;; ++walked) {
        if (ring && walked == order.count)
            return walk;
        const auto slot = static_cast<uint32_t>((at - RING_FILE_HEADER_SIZE) / HD_SLOT_SIZE);
        if (ring && std::binary_search(order.torn.begin(), order.torn.end(), slot)) {
            at = at + HD_SLOT_SIZE >= RingSlotOffset(slots) ? RING_FILE_HEADER_SIZE
                                                            : at + HD_SLOT_SIZE;
            continue;
        }
        const auto length = file.le16(at);
        const auto high = file.le32(at + 2), low = file.le32(at + 6);
        if (!length || !high || !low)
            break;
        if (*length == 0)
            return walk;
        if ((ring && *length > CAPTURE_MAX_FRAME) ||
            !file.has(at + CAPTURE_RECORD_HEADER_SIZE, *length))
            break;
        const auto frame = file.bytes(at + CAPTURE_RECORD_HEADER_SIZE, *length);
        walk.records.push_back({at, *high, *low, {frame.begin(), frame.end()}});
        if (!ring) {
            at += CAPTURE_RECORD_HEADER_SIZE + *length;
        } else {
            at += HD_SLOT_SIZE;
            if (at >= RingSlotOffset(slots))
                at = RING_FILE_HEADER_SIZE;
        }
    }
    walk.end = RecordStatus::Damaged;
    return walk;
}

// The reader's own walk, never longer than the file allows.
Walk ReaderWalk(CaptureFileReader& reader, size_t fileSize) {
    Walk walk;
    CaptureRecordView view;
    for (;;) {
        const RecordStatus status = reader.Next(view);
        if (status != RecordStatus::Record) {
            walk.end = status;
            FUZZ_CHECK(reader.Next(view) == status, "an ended walk went on");
            return walk;
        }
        FUZZ_CHECK(view.frame.size() == view.frameLength, "a frame of another length");
        FUZZ_CHECK(view.offset + CAPTURE_RECORD_HEADER_SIZE + view.frameLength <= fileSize,
                   "a record past the end of the file");
        walk.records.push_back(Copy(view));
        FUZZ_CHECK(walk.records.size() <= fileSize / (CAPTURE_RECORD_HEADER_SIZE + 1),
                   "more records than the file can hold");
    }
}

// Pages of two records, each page from a fresh reader that seeks to where the last one ended.
Walk PagedWalk(const std::string& path) {
    Walk walk;
    uint64_t start = 0;
    for (;;) {
        CaptureFileReader reader;
        FUZZ_CHECK(!reader.OpenQuiet(path), "a file opened once was refused");
        if (start != 0)
            FUZZ_CHECK(reader.Seek(start) == 1, "a page start found by a walk was refused");
        const auto page = core::ReadCapturePage(reader, kPageSize, [&](const CaptureRecordView& r) {
            walk.records.push_back(Copy(r));
            return core::PageKeep::Kept;
        });
        FUZZ_CHECK(page.packetsKept == page.recordsRead, "kept records went missing");
        switch (page.status) {
            case core::PageStatus::Full:
                FUZZ_CHECK(page.recordsRead == kPageSize, "a full page of another size");
                FUZZ_CHECK(page.nextOffset > 0, "a full page without a next page");
                start = page.nextOffset;
                break;
            case core::PageStatus::End:
                walk.end = RecordStatus::End;
                return walk;
            case core::PageStatus::Damaged:
                walk.end = RecordStatus::Damaged;
                return walk;
            case core::PageStatus::Aborted:
                fuzz::Fail("a page was aborted though every record was kept");
        }
    }
}

// Saves the records as a new file and reads it back: the same records, then the end record.
void SaveAndReload(const std::vector<Record>& records) {
    const std::string path = (fuzz::ScratchInstall() / "tmp" / "saved.tnw").string();
    std::vector<core::CapturePacketRef> refs;
    uint64_t size = CAPTURE_MAGIC_SIZE + CAPTURE_RECORD_HEADER_SIZE;
    for (const Record& record : records) {
        refs.push_back({{record.timeHigh, record.timeLow},
                        static_cast<uint32_t>(record.frame.size()),
                        record.frame.data()});
        size += CAPTURE_RECORD_HEADER_SIZE + record.frame.size();
    }
    FUZZ_CHECK(core::SaveCaptureFile(path, {}, refs) == 1, "the records could not be saved");
    const std::vector<uint8_t> saved = fuzz::ReadFile(path);
    FUZZ_CHECK(saved.size() == size, "the saved file has another size");

    CaptureFileReader reader;
    FUZZ_CHECK(!reader.OpenQuiet(path), "a saved file was refused");
    FUZZ_CHECK(reader.Info().version == CAPTURE_FILE_SAVED, "a saved file of another version");
    const Walk again = ReaderWalk(reader, saved.size());
    FUZZ_CHECK(again.end == RecordStatus::End, "a saved file does not end with its end record");
    FUZZ_CHECK(again.records.size() == records.size(), "saving changed the number of records");
    for (size_t i = 0; i < records.size(); ++i)
        FUZZ_CHECK(again.records[i].sameContent(records[i]), "saving changed a record");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUpEnvironment();
    fuzz::ScratchInstall();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::ExactBytes bytes(data, size);
    const tw::FrameView file(bytes.data(), bytes.size());
    const std::string path = (fuzz::ScratchInstall() / "tmp" / "input.tnw").string();
    if (!fuzz::WriteFile(path, file.data(), file.size()))
        fuzz::Fail("cannot write the input file");
    auto& presenter = fuzz::FreshPresenter();

    CaptureFileReader reader;
    const FileMessage opened = reader.OpenQuiet(path);
    FUZZ_CHECK(opened == ExpectedOpen(file), std::to_string(opened.number));
    FUZZ_CHECK(presenter.shown().empty(), "a quiet open showed a message");
    if (opened)
        return 0;
    const CaptureFileInfo& info = reader.Info();
    FUZZ_CHECK(info.version == *file.u8(3) && info.fileSize == file.size(), "the file's info");

    const Walk walk = ReaderWalk(reader, file.size());
    FUZZ_CHECK(walk == ExpectedWalk(file), "the walk differs from the records in the file");
    if (info.version == CAPTURE_FILE_CYCLIC)
        FUZZ_CHECK(walk.records.size() <= info.ring.slotCount, "more records than slots");

    FUZZ_CHECK(PagedWalk(path) == walk, "pages differ from the walk");
    const size_t shown = presenter.shown().size();
    FUZZ_CHECK(shown == (walk.end == RecordStatus::Damaged ? 1u : 0u),
               "damage is shown once: " + std::to_string(shown));

    presenter.clear();
    SaveAndReload(walk.records);
    FUZZ_CHECK(presenter.shown().empty(), "saving showed a message");
    return 0;
}
