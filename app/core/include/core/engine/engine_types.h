#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "capture/driver_records.h"
#include "packet_records/packet_check_info.h"

// The states, modes and records the capture engine shares with the windows.
namespace core {

enum CaptureState : int {
    CAPTURE_IDLE = 0,          // frames are counted, not kept
    CAPTURE_RUNNING = 1,       // frames that pass the capture filter are kept
    CAPTURE_WAIT_TRIGGER = 2,  // frames go to the pre-trigger list
    CAPTURE_POST_TRIGGER = 3,  // the stop trigger fired; the post-trigger count runs down
};

// How the next new decoder document is filled.
enum NewDocMode : int {
    NEW_DOC_EMPTY = 0,
    NEW_DOC_CAPTURE_BUFFER = 1,  // every entry of the memory capture buffer
    NEW_DOC_HD_FILE = 2,         // the file at the HD capture path
    NEW_DOC_HAND_OVER = 3,       // the one packet the Transmission Panel prepared
};

enum OsKind : int {
    OS_OTHER = 0,
    OS_WINDOWS_95 = 1,    // grab95
    OS_WINDOWS_NT4 = 2,   // grabnt
    OS_WINDOWS_2000 = 3,  // grab2k
};

// One captured packet. The entry owns its classification and its frame copy; `frameCapacity`
// is what was allocated at `frame`, so that a reused entry keeps its storage.
struct PacketEntry {
    std::unique_ptr<PacketCheckInfo> info;
    PacketTime time{};
    uint32_t length = 0;  // frame bytes, without the time stamp
    std::unique_ptr<uint8_t[]> frame;
    uint32_t frameCapacity = 0;
};

// A packet kept while waiting for the start trigger: the whole driver record.
struct PreTriggerEntry {
    std::unique_ptr<PacketCheckInfo> info;
    uint32_t recordLength = 0;  // frame bytes + 8
    std::unique_ptr<uint8_t[]> record;
    uint32_t recordCapacity = 0;
};

using PacketList = std::deque<std::unique_ptr<PacketEntry>>;
using PreTriggerList = std::deque<std::unique_ptr<PreTriggerEntry>>;

struct AdapterRecord {
    char name[256] = {};                   // passed back to DriverOpenAdapter
    char description[256] = {};            // from DriverGetAdapterInfo
    AdapterHandleBlock* handle = nullptr;  // null while the adapter is closed
    uint8_t mac[8] = {};                   // station address; 6 bytes used
    uint32_t linkSpeed = 0;                // units of 100 bit/s
};

// A new packet entry holding a copy of `length` frame bytes; nullptr when memory is short.
std::unique_ptr<PacketEntry> NewPacketEntry(const PacketCheckInfo& info, PacketTime time,
                                            const uint8_t* frame, uint32_t length);

}  // namespace core
