#pragma once

#include <cstdint>
#include <memory>

#include "capture/common/legacy_library.h"
#include "capture/common/registry_values.h"

namespace grabnt {

// The NT 4 walk over the services: every service of the group "NDIS" with a linkage export is
// an adapter; a service that exports several names gives one adapter per name, the further ones
// coming from a small queue, last queued first.
class ServiceWalk : public capture::AdapterEnumerator {
  public:
    void reset() override;
    bool next(char* name, char* display) override;
    void finish() override;

  private:
    static constexpr size_t kQueueSlots = 4;
    bool examine(const char* service, char* name, char* display);

    capture::KeyHolder services_;
    std::unique_ptr<capture::AdapterTableEntry[]> queue_;
    size_t queued_ = 0;
    uint32_t index_ = 0;
    uint32_t number_ = 0;
};

}  // namespace grabnt
