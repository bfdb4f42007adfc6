#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "win_testing/program_folder.h"
#include "win_testing/registry_sandbox.h"
#include "win_testing/temp_dir.h"

namespace drivers_testing {

constexpr char kProductKey[] = "SOFTWARE\\Ostrel\\Tarnwick";

// Sets an environment variable for its lifetime and puts the old value back.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    std::string name_;
    std::optional<std::string> previous_;
};

// Registry entries under HKEY_LOCAL_MACHINE, created with their keys, for building the keys a
// test needs.
void WriteMachineText(const std::string& key, const char* name, const std::string& value);
void WriteMachineNumber(const std::string& key, const char* name, uint32_t value);
void WriteMachineMultiText(const std::string& key, const char* name,
                           const std::vector<std::string>& values);
void CreateMachineKey(const std::string& key);
// A REG_SZ value, or "<none>".
std::string ReadMachineTextForTest(const std::string& key, const char* name);
void DeleteMachineTree(const std::string& key);

// A machine of the chosen Windows ("95", "nt4", "2000"): an empty registry, an installation
// folder whose bin holds the driver files and is the program's own folder (where the capture
// library is loaded from), a system directory, the product key with InstallDir and RcvBuf, and
// the stand-in rebooted with `adapters` simulated adapters.
class StandInMachine {
  public:
    explicit StandInMachine(const char* os = "2000", size_t adapters = 2);
    ~StandInMachine();
    StandInMachine(const StandInMachine&) = delete;
    StandInMachine& operator=(const StandInMachine&) = delete;

    const std::filesystem::path& installDir() const { return install_.path(); }
    std::filesystem::path binDir() const { return install_.path() / "bin"; }
    std::filesystem::path systemDir() const { return install_.path() / "system"; }
    std::filesystem::path protocolDriverFile() const;
    const win_testing::RegistrySandbox& registry() const { return registry_; }

  private:
    win_testing::RegistrySandbox registry_;
    win_testing::TempDir install_;
    win_testing::ScopedProgramFolder programFolder_;
    ScopedEnvironment os_;
    ScopedEnvironment systemDir_;
};

}  // namespace drivers_testing
