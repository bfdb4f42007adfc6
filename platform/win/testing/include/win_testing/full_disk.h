#pragma once

#include <filesystem>

#include "win_testing/temp_dir.h"

namespace win_testing {

// A small tmpfs that the test fills up: mounted on a folder of the test's own, in a mount
// namespace that only the calling thread enters, so that nothing else on the machine sees it; the
// thread goes back to its own namespace when the object ends. Needs root (CAP_SYS_ADMIN); throws
// std::runtime_error when the disk cannot be made. Files written before Fill keep their bytes.
class FullDisk {
  public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    const std::filesystem::path& path() const { return mountPoint_.path(); }
    // Takes the room that is left: from now on every byte written to a new file fails (ENOSPC).
    void Fill() const;

  private:
    TempDir mountPoint_;
    int ownNamespace_ = -1;
};

}  // namespace win_testing
