#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/capture_file.h"
#include "core/file_message.h"

namespace core {

// What validation learnt of a capture file.
struct CaptureFileInfo {
    uint8_t version = 0;  // CAPTURE_FILE_SAVED, _SLICED or _CYCLIC
    uint64_t fileSize = 0;
    uint64_t firstRecord = 0;                    // 4, or the oldest slot of a ring
    uint8_t header[RING_FILE_HEADER_SIZE] = {};  // the first bytes as read
    uint32_t headerBytes = 0;
    RingFileHeader ring{};      // version 3 only, as on disk
    uint32_t ringSlots = 0;     // version 3: the slots the walk goes through from firstRecord
    uint32_t damagedSlots = 0;  // version 3: slots torn by a crash, which the walk skips
};

enum class RecordStatus {
    Record,   // a record is there
    End,      // CAPTURE_RECORD_END: the data ends
    Damaged,  // the data breaks off or is impossible here; records before it are sound
};

struct CaptureRecordView {
    uint64_t offset = 0;  // of the record header
    uint16_t frameLength = 0;
    PacketTime time{};
    std::span<const uint8_t> frame;  // valid until the next read
};

// Opens, validates and walks one capture file in reading order: record by record for versions
// 1 and 2, round the ring from the oldest slot for version 3, never more than the ring's slots.
// A ring whose capture was cut off by a crash is read in time order too, from the records
// themselves where its header is behind, without the slots the crash tore.
// Reads are buffered; every length from the file is checked against the bytes really there.
class CaptureFileReader {
  public:
    CaptureFileReader();
    ~CaptureFileReader();
    CaptureFileReader(const CaptureFileReader&) = delete;
    CaptureFileReader& operator=(const CaptureFileReader&) = delete;

    // Validates the file and positions the walk at its first record. On failure shows the
    // message (204, 1004, 1005, 203, 1001, 1002, 201 for a damaged ring header) and returns 0.
    // Torn ring slots are no failure: Info().damagedSlots counts them for the caller to tell.
    int Open(const std::string& path);
    // The same without showing anything; the failure's message is returned.
    FileMessage OpenQuiet(const std::string& path);
    void Close();

    const CaptureFileInfo& Info() const { return info_; }

    // Moves the walk to a record offset found by an earlier walk (a page start, an index
    // entry). Returns 0 when the offset cannot hold a record of this file.
    int Seek(uint64_t offset);
    // Offset of the record that the next ReadHeader reads.
    uint64_t Position() const { return position_; }

    // Two steps per record, so that a caller can stop between header and frame (a full page).
    RecordStatus ReadHeader(CaptureRecordView& record);
    RecordStatus ReadFrame(CaptureRecordView& record);
    // Both steps.
    RecordStatus Next(CaptureRecordView& record);

  private:
    struct Impl;
    // Bytes [offset, offset + count) from the buffer, fewer at the end of the file.
    std::span<const uint8_t> Bytes(uint64_t offset, uint32_t count);
    void StepPast(const CaptureRecordView& record);
    void StepPastSlot();
    bool AtTornSlot() const;
    void OrderRing(CaptureFileInfo& info);

    std::unique_ptr<Impl> impl_;
    CaptureFileInfo info_;
    uint64_t position_ = 0;
    uint32_t slotsWalked_ = 0;  // version 3: slots stepped over since the oldest
    bool headerPending_ = false;
    RecordStatus stopped_ = RecordStatus::Record;  // End or Damaged once the walk has ended
};

// What a sink does with one record of a page.
enum class PageKeep { Kept, Dropped, Abort };

enum class PageStatus {
    End,      // the data ended inside the page
    Full,     // the page is full; nextOffset is where the following page starts
    Damaged,  // error 201 was shown; the records before the damage were delivered
    Aborted,  // the sink gave up (out of memory)
};

struct PageResult {
    PageStatus status = PageStatus::End;
    uint32_t recordsRead = 0;
    uint32_t packetsKept = 0;
    uint64_t nextOffset = 0;
};

// Reads one page from the reader's position: every record goes to the sink until `pageSize`
// have been kept. Damage shows error 201 and keeps what was delivered before it.
PageResult ReadCapturePage(CaptureFileReader& reader, uint32_t pageSize,
                           const std::function<PageKeep(const CaptureRecordView&)>& sink);

}  // namespace core
