#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/engine/capture_reserve.h"
#include "netutil/time_fields.h"

namespace core {

// One station (MAC address) seen by the capture thread. Counters are split by direction: the
// source's sent counters, the destination's received counters.
struct StationRecord {
    uint8_t mac[6];
    uint8_t ipv4[4];   // first IPv4 source address seen from it; 0.0.0.0 while none
    uint8_t ipv6[16];  // first IPv6 source address; zero while none
    uint64_t framesSent;
    uint64_t framesReceived;
    uint64_t bytesSent;
    uint64_t bytesReceived;
    uint64_t broadcastsSent;
    uint64_t multicastsSent;
    TimeFields txStart;
    TimeFields lastTx;
    TimeFields rxStart;
    TimeFields lastRx;
};

// Identifies a station in messages to windows: ids are never reused, so a window that gets the
// id of a station that Reset has freed finds nothing instead of freed memory.
using StationId = uint64_t;

struct StationCopy {
    StationId id;
    StationRecord record;
};

struct StationListExtent {
    size_t count;
    StationId firstId;  // id of the first record; the next new one gets firstId + count
};

// The station list in order of first sight, with a hash index by address so that finding or
// adding a station costs O(1) whatever the number of stations. Records keep their address
// until Clear; they lie in blocks, and blocks and index come from its reserve. Not locked: the
// owner holds the global lock.
class StationList {
  public:
    // With a reserve of its own, or one it shares with the capture engine's buffers.
    StationList();
    explicit StationList(CaptureReserve& reserve);
    ~StationList();
    StationList(const StationList&) = delete;
    StationList& operator=(const StationList&) = delete;

    StationRecord* Find(const uint8_t mac[6]) const;
    // A found record with isNew 0, else a new zeroed record at the tail with isNew 1; nullptr
    // when memory is short.
    StationRecord* FindOrAdd(const uint8_t mac[6], int& isNew);
    // Ask the processor for the memory a lookup of this address reads, so that a lookup a little
    // later finds it in the cache: its slot, and once the slot is there its record.
    void PrefetchSlot(const uint8_t mac[6]) const;
    void PrefetchRecord(const uint8_t mac[6]) const;

    size_t size() const { return size_; }
    StationRecord& at(size_t index) const {
        return blocks_[index / CaptureReserve::kBlockRecords]
                      [index % CaptureReserve::kBlockRecords];
    }
    StationId IdAt(size_t index) const { return firstId_ + index; }
    StationId FirstId() const { return firstId_; }
    // The record with this id, nullptr when it was freed.
    StationRecord* FindById(StationId id) const;
    // Copies of the records from `index` on, as many as `out` holds and the list has; the count.
    size_t CopyRecords(size_t index, std::span<StationCopy> out) const;

    void Clear();

    const CaptureReserve& Reserve() const { return reserve_; }
    CaptureReserve& ReserveForTest() { return reserve_; }

  private:
    using Slot = StationSlot;

    size_t HomeOf(uint64_t key) const;
    size_t SlotOf(uint64_t key) const;
    bool Grow();

    std::unique_ptr<CaptureReserve> ownReserve_;
    CaptureReserve& reserve_;
    std::vector<CaptureReserve::Block> blocks_;
    size_t size_ = 0;
    std::vector<Slot> slots_;  // open addressing, linear probing, at most half full
    StationId firstId_ = 1;
};

}  // namespace core
