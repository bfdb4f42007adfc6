#include "core/engine/capture_staging.h"

#include <algorithm>

namespace core {

CaptureStaging::CaptureStaging(size_t frames, size_t bytes, uint32_t slotBytes)
    : frames_(frames),
      bytes_(std::max<size_t>(bytes, slotBytes)),
      slotBytes_(slotBytes),
      frame_(new Frame[frames]),
      data_(new uint8_t[bytes_]) {}

CaptureStaging::Frame& CaptureStaging::Keep(uint32_t recordLength) {
    Frame& frame = frame_[tail_++];
    frame.offset = used_;
    frame.recordLength = recordLength;
    // The next record starts aligned, so that its time stamp and addresses are read in one go.
    used_ += (size_t{recordLength} + 7) & ~size_t{7};
    return frame;
}

void CaptureStaging::Drop(size_t count) {
    head_ += std::min(count, size());
    if (head_ == tail_)
        Clear();
}

}  // namespace core
