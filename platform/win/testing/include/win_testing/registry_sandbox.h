#pragma once

#include <optional>
#include <string>

#include "win/registry.h"
#include "win_testing/temp_dir.h"

namespace win_testing {

// Points the registry at a fresh empty folder for its lifetime (through TARNWICK_REGISTRY) and
// puts the previous folder back afterwards. Create it before the code under test touches the
// registry; not for use from several threads at once.
class RegistrySandbox {
  public:
    RegistrySandbox();
    ~RegistrySandbox();
    RegistrySandbox(const RegistrySandbox&) = delete;
    RegistrySandbox& operator=(const RegistrySandbox&) = delete;

    const std::filesystem::path& folder() const { return folder_.path(); }
    // The file that holds a root key (HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER).
    std::filesystem::path file(win::HKEY root) const;
    // Drops what the registry holds in memory, so that the next call reads the files again.
    void reload() const;

  private:
    TempDir folder_;
    std::optional<std::string> previous_;
};

}  // namespace win_testing
