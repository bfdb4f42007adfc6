#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/startup/app_core.h"
#include "files/posix_file.h"
#include "msgbox/msgbox.h"
#include "win/error.h"
#include "win/file_access.h"
#include "win/path.h"
#include "win/registry.h"
#include "win/shutdown.h"
#include "win/system.h"

namespace core {
namespace {

namespace fs = std::filesystem;

constexpr const char* NT5_DRIVER_FILE = "snare2000.sys";
constexpr const char* NT4_DRIVER_KEYS[] = {
    "SYSTEM\\CurrentControlSet\\Services\\SnareNT\\Enum",
    "SYSTEM\\CurrentControlSet\\Services\\SnareNT\\Security",
    "SYSTEM\\CurrentControlSet\\Services\\SnareNT",
};

bool CopyAll(int from, int to) {
    std::vector<uint8_t> chunk(1 << 16);
    for (uint64_t offset = 0;;) {
        const ssize_t got = files::ReadUpTo(from, chunk.data(), chunk.size(), offset);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (files::WriteAllAt(to, chunk.data(), static_cast<size_t>(got), offset) != 0)
            return false;
        offset += static_cast<uint64_t>(got);
    }
}

// The old driver's read-only bit, cleared on the file itself: never through a link.
void ClearReadOnly(const win::FolderHandle& folder, const std::string& name) {
    const files::UniqueFd old(win::OpenRegularFileIn(folder, name));
    struct stat info {};
    if (old.valid() && ::fstat(old.get(), &info) == 0)
        ::fchmod(old.get(), (info.st_mode & 07777) | S_IWUSR);
}

// Copies into a temporary file beside the destination first, so a failed copy leaves the old
// driver whole.
bool ReplaceFile(const fs::path& source, const fs::path& destination) {
    win::FolderHandle folder;
    std::string name;
    if (win::OpenFolderOf(destination, folder, name) != 0)
        return false;
    ClearReadOnly(folder, name);
    const files::UniqueFd from(win::OpenRegularFile(source));
    if (!from.valid())
        return false;
    win::FileReplacement save;
    files::UniqueFd to(save.Begin(std::move(folder), name));
    if (!to.valid())
        return false;
    if (!CopyAll(from.get(), to.get()) || win::FlushFile(to.get()) != 0 || to.close() != 0)
        return false;
    return save.Commit() == 0;
}

}  // namespace

int QuendleCore::InstallNt5Driver() {
    const fs::path source =
        win::NativePath(m_Engine.CopySettings().InstallDir + "\\bin\\" + NT5_DRIVER_FILE);
    char system[4096] = {};
    const win::UINT length = win::GetSystemDirectory(system, sizeof system);
    const bool copied =
        length > 0 && length < sizeof system &&
        ReplaceFile(source, win::NativePath(std::string(system) + "\\drivers\\" + NT5_DRIVER_FILE));
    if (copied)
        return 1;
    ErrMessage(14);
    return 0;
}

int QuendleCore::RemoveNt4DriverKeys() {
    for (const char* key : NT4_DRIVER_KEYS) {
        if (win::RegDeleteKey(win::HKEY_LOCAL_MACHINE, key) != win::ERROR_SUCCESS) {
            ErrMessage(14);
            return 0;
        }
    }
    return 1;
}

void QuendleCore::RestartSystem() {
    win::EnableShutdownPrivilege();
    if (win::ExitWindowsEx(win::EWX_REBOOT, 0))
        m_bRestartRequested = 1;
}

}  // namespace core
