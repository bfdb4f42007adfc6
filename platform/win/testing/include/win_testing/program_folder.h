#pragma once

#include <filesystem>

namespace win_testing {

// Makes win::ProgramFolder answer `folder` for its lifetime, as if the program ran from there,
// and puts the folder it answered before back afterwards.
class ScopedProgramFolder {
  public:
    explicit ScopedProgramFolder(const std::filesystem::path& folder);
    ~ScopedProgramFolder();
    ScopedProgramFolder(const ScopedProgramFolder&) = delete;
    ScopedProgramFolder& operator=(const ScopedProgramFolder&) = delete;

  private:
    std::filesystem::path previous_;
};

}  // namespace win_testing
