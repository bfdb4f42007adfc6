#include <cctype>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "core/startup/app_core.h"
#include "netutil/time_fields.h"
#include "win/time.h"

namespace core {
namespace {

namespace fs = std::filesystem;

constexpr int64_t SECONDS_PER_DAY = 86400;

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

// Calls `remove` for every entry of the folder that is not a directory and that `take` accepts.
template <typename Take>
void RemoveFiles(const fs::path& folder, Take take) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (it->is_directory(kind))
            continue;
        if (take(it->path().filename().string()))
            fs::remove(it->path(), kind);
    }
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
    RemoveFiles(InstallPath("log"), [&](const std::string& name) {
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
    RemoveFiles(InstallPath("tmp"), [](const std::string&) { return true; });
}

}  // namespace core
