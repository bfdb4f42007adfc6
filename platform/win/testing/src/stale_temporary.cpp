#include "win_testing/stale_temporary.h"

#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "win/file_access.h"

namespace win_testing {
namespace {

std::set<std::filesystem::path> Entries(const std::filesystem::path& folder) {
    std::set<std::filesystem::path> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        entries.insert(it->path());
    }
    return entries;
}

}  // namespace

std::filesystem::path StaleTemporary(const std::filesystem::path& target,
                                     const std::filesystem::path& folder) {
    const std::filesystem::path where = folder.empty() ? target.parent_path() : folder;
    const auto before = Entries(where);
    const pid_t child = ::fork();
    if (child == 0) {
        win::FileReplacement save;  // left behind: _exit runs no destructor
        ::_exit(save.Begin(target, folder) >= 0 ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return {};
    }
    for (const auto& entry : Entries(where)) {
        if (!before.count(entry))
            return entry;
    }
    return {};
}

}  // namespace win_testing
