#pragma once

#include <string>

namespace core {

// What the system's setup leaves in the registry: InstallDir set to `installDir`, and every
// missing setting written with its first value. 1 when all was written.
int InstallSettings(const std::string& installDir);

}  // namespace core
