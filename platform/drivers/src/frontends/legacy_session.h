#pragma once

#include <memory>
#include <mutex>

#include "drivers/family.h"
#include "drivers/snare_ioctl.h"
#include "drivers_core/binding.h"
#include "drivers_core/stamp_form.h"
#include "win/device_io.h"

namespace drivers {

// What tells Snare95 and SnareNT apart: their control codes, their time stamps, their names.
struct LegacyDriverKind {
    Family family;
    snare::LegacyControlCodes codes;
    StampForm stampForm;
};

// One control handle of Snare95 or SnareNT. It holds at most one open adapter; opening another
// closes the first. The requests carry the caller's pointers, which the driver writes through.
class LegacySession : public win::DeviceFile {
  public:
    explicit LegacySession(const LegacyDriverKind& kind) : kind_(kind) {}
    ~LegacySession() override;

    win::DWORD control(win::DWORD controlCode, void* buffer, win::DWORD inSize, win::DWORD outSize,
                       win::DWORD* returned) override;
    void handleClosed() override;

  private:
    win::DWORD getVersion(const void* request, win::DWORD size);
    win::DWORD openAdapter(const void* request, win::DWORD size);
    win::DWORD closeAdapter();
    win::DWORD readRecord(const void* request, win::DWORD size);
    win::DWORD writeFrame(const void* request, win::DWORD size);
    win::DWORD getLog(const void* request, win::DWORD size);
    win::DWORD resetLog();

    std::shared_ptr<Binding> binding() const;

    LegacyDriverKind kind_;
    mutable std::mutex mutex_;
    std::shared_ptr<Binding> binding_;
};

// The device that hands out sessions.
class LegacyDevice : public win::Device {
  public:
    explicit LegacyDevice(const LegacyDriverKind& kind) : kind_(kind) {}
    std::shared_ptr<win::DeviceFile> open(win::DWORD, win::DWORD, win::DWORD, win::DWORD,
                                          win::DWORD* error) override;

  private:
    LegacyDriverKind kind_;
};

}  // namespace drivers
