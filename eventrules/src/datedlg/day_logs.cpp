#include "eventrules/datedlg/day_logs.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include <unistd.h>

#include "win/path.h"
#include "win/time.h"

namespace tw::datedlg {
namespace {

constexpr size_t kDotSearchChars = 64;
constexpr std::string_view kLowerExtension = "trf";
constexpr std::string_view kUpperExtension = "TRF";
constexpr size_t kListTextChars = 10;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), IsDigit);
}

bool IsLogDate(const TimeFields& date) {
    using namespace std::chrono;
    if (date.year < kFirstLogYear || date.year > kLastLogYear)
        return false;
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31)
        return false;
    return year_month_day{year{date.year}, month{static_cast<unsigned>(date.month)},
                          day{static_cast<unsigned>(date.day)}}
        .ok();
}

// A day log's name: an extension of exactly "trf" or "TRF" after the first dot, and a real date
// in its first eight characters as DateFileToDate reads them (a copy kept as "20030105_old.trf"
// still counts).
std::optional<TimeFields> DayLogDate(std::string_view fileName) {
    const size_t dot = fileName.substr(0, kDotSearchChars).find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    const std::string_view extension = fileName.substr(dot + 1);
    if (extension != kLowerExtension && extension != kUpperExtension)
        return std::nullopt;
    const std::string name(fileName);
    TimeFields date{};
    DateFileToDate(name.c_str(), &date);
    if (!IsLogDate(date))
        return std::nullopt;
    return date;
}

}  // namespace

std::optional<std::string> DayLogListText(std::string_view fileName) {
    const std::optional<TimeFields> date = DayLogDate(fileName);
    if (!date)
        return std::nullopt;
    char text[16];
    std::snprintf(text, sizeof text, "%02u/%02u/%04u", static_cast<unsigned>(date->month),
                  static_cast<unsigned>(date->day), static_cast<unsigned>(date->year));
    return std::string(text);
}

std::string DayLogNameFromText(std::string_view text) {
    if (text.size() != kListTextChars || text[2] != '/' || text[5] != '/')
        return {};
    const std::string_view month = text.substr(0, 2);
    const std::string_view day = text.substr(3, 2);
    const std::string_view year = text.substr(6, 4);
    if (!AllDigits(month) || !AllDigits(day) || !AllDigits(year))
        return {};
    return std::string(year) + std::string(month) + std::string(day) + "." +
           std::string(kLowerExtension);
}

std::string SelectedDayLogName(const DayLogEntry& entry) {
    if (!DayLogListText(entry.fileName))
        return {};
    if (entry.fileName.size() + 1 == kDayLogNameSize)
        return entry.fileName;
    return DayLogNameFromText(entry.text);
}

std::string DayLogName(const TimeFields& date) {
    char name[32];
    std::snprintf(name, sizeof name, "%04u%02u%02u.trf", static_cast<unsigned>(date.year),
                  static_cast<unsigned>(date.month), static_cast<unsigned>(date.day));
    return name;
}

std::string TodayDayLogName() {
    win::SYSTEMTIME now{};
    win::GetLocalTime(&now);
    TimeFields today{};
    today.year = now.wYear;
    today.month = now.wMonth;
    today.day = now.wDay;
    return DayLogName(today);
}

std::filesystem::path DayLogFolder(std::string_view installDir) {
    return win::NativePath(installDir) / "log";
}

std::vector<DayLogEntry> ListDayLogs(const std::filesystem::path& folder) {
    std::vector<DayLogEntry> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code kindError;
        if (it->is_directory(kindError))
            continue;
        const std::string name = it->path().filename().string();
        if (std::optional<std::string> text = DayLogListText(name))
            entries.push_back({std::move(*text), name});
    }
    std::sort(entries.begin(), entries.end(), [](const DayLogEntry& a, const DayLogEntry& b) {
        return a.text != b.text ? a.text < b.text : a.fileName < b.fileName;
    });
    return entries;
}

bool IsTodaysLog(const DayLogEntry& entry) {
    return DayLogNameFromText(entry.text) == TodayDayLogName();
}

std::error_code DeleteDayLog(const std::filesystem::path& folder, const DayLogEntry& entry) {
    if (!DayLogListText(entry.fileName))
        return std::make_error_code(std::errc::invalid_argument);
    const std::filesystem::path file = folder / entry.fileName;
    // unlink, not remove: a folder put in the file's place stays.
    if (::unlink(file.c_str()) != 0)
        return {errno, std::generic_category()};
    return {};
}

}  // namespace tw::datedlg
