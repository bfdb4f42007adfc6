#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/startup/app_core.h"
#include "files/posix_file.h"
#include "netutil/time_fields.h"
#include "win/file_access.h"
#include "win/time.h"

namespace core {
namespace {

namespace fs = std::filesystem;

constexpr int64_t SECONDS_PER_DAY = 86400;

// The alias lists' temporary files by the names the alias files' format gives them.
constexpr std::string_view kAliasTemporaryNames[] = {"~Station.tmp", "~Protocol.tmp", "~Ip.tmp",
                                                     "~Ip6.tmp", "~Port.tmp"};

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Regular files only, directly in `folder`, reached without following a link: neither the
// folder nor an entry of it can lead the purge into another folder.
std::vector<std::string> RegularFilesIn(int folderFd) {
    std::vector<std::string> names;
    files::UniqueFd listed(::dup(folderFd));
    std::unique_ptr<DIR, DirCloser> dir(listed.valid() ? ::fdopendir(listed.get()) : nullptr);
    if (!dir)
        return names;
    listed.release();  // the listing owns it now
    while (const dirent* entry = ::readdir(dir.get())) {
        struct stat info {};
        if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            names.emplace_back(entry->d_name);
    }
    return names;
}

// Removes every regular file of the folder `name` of the installation folder that `take`
// accepts (given the folder and the file's name). The way there is walked with the rule for
// links and the folder itself is no link.
template <typename Take>
void RemoveFiles(const fs::path& installDir, const char* name, Take take) {
    win::FolderHandle install;
    if (win::OpenFolder(installDir, install) != 0)
        return;
    const win::FolderHandle folder(
        ::openat(install.fd(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid())
        return;
    for (const std::string& entry : RegularFilesIn(folder.fd())) {
        if (take(folder, entry))
            ::unlinkat(folder.fd(), entry.c_str(), 0);
    }
}

// Only what the program makes in tmp/ is its own to remove: InstallDir may be a folder the person
// keeps files of their own in.
bool IsProgramsTemporaryFile(const win::FolderHandle& folder, const std::string& name) {
    for (std::string_view alias : kAliasTemporaryNames) {
        if (name == alias)
            return true;
    }
    return win::IsLeftoverTemporary(folder, name);
}

}  // namespace

bool IsDayLogName(const std::string& name, TimeFields& date) {
    if (name.size() != 12 || name[8] != '.')
        return false;
    const std::string extension = name.substr(9);
    if (extension != "trf" && extension != "TRF")
        return false;
    for (int i = 0; i < 8; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    }
    DateFileToDate(name.c_str(), &date);
    return date.year >= 1970 && date.year <= 2200 && date.month >= 1 && date.month <= 12 &&
           date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

void QuendleCore::PurgeLogFolder() {
    const int64_t now = win::CurrentTime();
    const int64_t keptDays = m_Engine.CopySettings().HistoryNum;
    RemoveFiles(InstallPath("."), "log", [&](const win::FolderHandle&, const std::string& name) {
        TimeFields date{};
        if (!IsDayLogName(name, date))
            return false;
        std::tm local{};
        local.tm_year = date.year - 1900;
        local.tm_mon = date.month - 1;
        local.tm_mday = date.day;
        local.tm_isdst = -1;
        const std::time_t day = std::mktime(&local);
        return day != -1 && (now - day) / SECONDS_PER_DAY > keptDays;
    });
}

void QuendleCore::PurgeTmpFolder() {
    RemoveFiles(InstallPath("."), "tmp", IsProgramsTemporaryFile);
}

}  // namespace core
