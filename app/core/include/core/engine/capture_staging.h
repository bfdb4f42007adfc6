#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "packet_records/packet_check_info.h"

namespace core {

// Records read from the adapter and classified, waiting in read order for a hold of the global
// lock. While another thread holds that lock the capture thread goes on reading into it, so the
// adapter's buffer keeps emptying; only a full staging makes the thread wait. Records lie back to
// back; the space is used again once every record has been handled. Capture thread only.
class CaptureStaging {
  public:
    struct Frame {
        size_t offset;  // of the record in the staging's bytes
        uint32_t recordLength;
        bool addressed;  // long enough for both addresses
        int64_t now;     // when it was read, seconds since 1970
        PacketCheckInfo info;
    };

    // Room for `frames` records and `bytes` of them; each read takes `slotBytes` until it is
    // known how long its record is.
    CaptureStaging(size_t frames, size_t bytes, uint32_t slotBytes);
    CaptureStaging(const CaptureStaging&) = delete;
    CaptureStaging& operator=(const CaptureStaging&) = delete;

    // Whether one more record of up to slotBytes fits.
    bool HasRoom() const { return tail_ < frames_ && used_ + slotBytes_ <= bytes_; }
    // Where the next record is read to; only while HasRoom.
    uint8_t* Slot() { return data_.get() + used_; }
    // The record just read into Slot() is kept; its description, to fill in.
    Frame& Keep(uint32_t recordLength);

    bool empty() const { return head_ == tail_; }
    size_t size() const { return tail_ - head_; }
    // The i-th record still waiting, 0 the oldest.
    Frame& at(size_t i) { return frame_[head_ + i]; }
    const uint8_t* RecordOf(const Frame& frame) const { return data_.get() + frame.offset; }
    // The `count` oldest records have been handled.
    void Drop(size_t count);
    void Clear() { head_ = tail_ = used_ = 0; }

  private:
    const size_t frames_;
    const size_t bytes_;
    const uint32_t slotBytes_;
    // Left unwritten until used: an engine that never meets a busy lock touches few pages.
    std::unique_ptr<Frame[]> frame_;
    std::unique_ptr<uint8_t[]> data_;
    size_t head_ = 0;
    size_t tail_ = 0;
    size_t used_ = 0;
};

}  // namespace core
