#pragma once

#include <cstdint>

#include "capture/common/legacy_library.h"
#include "capture/common/registry_values.h"

namespace grab95 {

// The Windows 95 walk: HKEY_LOCAL_MACHINE "Enum", bus, device, instance, keeping its place
// between calls. An instance of class "Net" with a binding is an adapter, unless it is the
// dial-up adapter.
class EnumWalk : public capture::AdapterEnumerator {
  public:
    void reset() override;
    bool next(char* name, char* display) override;
    void finish() override;

  private:
    enum class Verdict { Adapter, Skip, RegistryFailure };
    Verdict examine(win::HKEY instance, char* name, char* display);
    enum class BusState { Opened, End, Unopenable };
    BusState openBus();
    void nextBus();

    uint32_t bus_ = 0;
    uint32_t device_ = 0;
    uint32_t instance_ = 0;
    uint32_t found_ = 0;
    capture::KeyHolder busKey_;
};

}  // namespace grab95
