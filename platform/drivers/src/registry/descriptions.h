#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "drivers/adapter.h"

// The registry as each Windows family has it for the machine's adapters, so that the capture
// libraries find them with their own walks.
namespace drivers {

constexpr char kServicesKey[] = "SYSTEM\\CurrentControlSet\\Services";
constexpr char kProtocolServiceKey[] = "SYSTEM\\CurrentControlSet\\Services\\snare2000";
// KB: some milliseconds of minimum-size frames at line rate, for a reader that waits for a core.
constexpr uint32_t kDefaultRcvBuf = 8192;

// The snare2000 service as its setup leaves it: the service key, its Parameters with a default
// RcvBuf, and the driver file in the system's drivers folder. Existing entries are kept, but for
// the image path: it names the driver file of this start's system folder.
void InstallProtocolDriver();

// The adapters' keys for all three families, replacing those of an earlier start-up, each adapter
// named by its instance. They are volatile: they last for this run.
void DescribeAdapters(const std::vector<std::shared_ptr<Adapter>>& adapters,
                      const std::vector<size_t>& instances);

}  // namespace drivers
