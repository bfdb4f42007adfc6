#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "capture/common/block_registry.h"
#include "capture/common/text.h"
#include "capture/driver_records.h"
#include "drivers/snare_ioctl.h"
#include "win/handle.h"

// What grab95 and grabnt share: one control handle to their driver, the seven requests, the
// adapter table filled by the family's registry walk, and the adapter blocks.
namespace capture {

constexpr size_t kAdapterTableSize = 8;

struct AdapterTableEntry {
    char name[kTextSize];
    char display[kTextSize];
};
static_assert(sizeof(AdapterTableEntry) == 512);

// The block of an open adapter; the driver writes the station address and link speed at open.
struct LegacyAdapterBlock {
    char name[kTextSize];
    uint8_t macAddress[8];
    uint32_t linkSpeed;
};
static_assert(sizeof(LegacyAdapterBlock) == 268);
static_assert(offsetof(LegacyAdapterBlock, macAddress) == 256);
static_assert(offsetof(LegacyAdapterBlock, linkSpeed) == 264);

// One walk over the registry that finds the family's adapters.
class AdapterEnumerator {
  public:
    virtual ~AdapterEnumerator() = default;
    // Starts from the beginning.
    virtual void reset() = 0;
    // The next adapter: its name and its display text ("[n] description"); false at the end.
    virtual bool next(char* name, char* display) = 0;
    // Lets go of what the walk holds.
    virtual void finish() = 0;
};

struct LegacyFamily {
    const snare::LegacyControlCodes* codes;
    // Opens the driver's control handle (nullptr on failure).
    win::HANDLE (*openDriver)(const char* key);
    // What rebasing adds to a raw day number; computed at each load.
    int32_t (*dayDelta)();
    std::unique_ptr<AdapterEnumerator> (*makeEnumerator)();
};

class LegacyLibrary {
  public:
    explicit LegacyLibrary(const LegacyFamily& family) : family_(family) {}

    int loadDriver(const char* key);
    int unloadDriver();
    int getAdapterNames(char* buffer, uint32_t* length);
    LegacyAdapterBlock* openAdapter(const char* key, const char* name);
    void closeAdapter(LegacyAdapterBlock* block);
    int getDriverVersion(uint32_t* major, uint32_t* minor);
    int getAdapterInfo(LegacyAdapterBlock* block, char* description, uint8_t* mac,
                       uint32_t* linkSpeed);
    int read(LegacyAdapterBlock* block, void* buffer, uint32_t size, uint32_t* got);
    int write(LegacyAdapterBlock* block, const void* frame, uint32_t length, uint32_t* sent);
    int getLog(LegacyAdapterBlock* block, DriverLog* log);
    int resetLog(LegacyAdapterBlock* block);

    // The table of the last enumeration (tests).
    size_t adapterCount() const { return adapterCount_; }
    const AdapterTableEntry& adapter(size_t index) const { return table_[index]; }

  private:
    bool send(uint32_t code, void* request, uint32_t size);

    LegacyFamily family_;
    std::atomic<win::HANDLE> control_{nullptr};
    std::atomic<int32_t> dayDelta_{0};
    AdapterTableEntry table_[kAdapterTableSize] = {};
    size_t adapterCount_ = 0;
    BlockRegistry blocks_;
};

}  // namespace capture
