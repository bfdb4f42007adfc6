#include "win_testing/program_folder.h"

#include "win/module.h"

namespace win_testing {

ScopedProgramFolder::ScopedProgramFolder(const std::filesystem::path& folder)
    : previous_(win::ProgramFolder()) {
    win::SetProgramFolderForTest(folder);
}

ScopedProgramFolder::~ScopedProgramFolder() {
    win::SetProgramFolderForTest(previous_);
}

}  // namespace win_testing
