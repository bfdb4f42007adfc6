#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "netutil/time_fields.h"
#include "tw/export.h"

// The rules of the traffic-log date dialog, free of widgets: which files of the log folder are
// day logs, how a day log's name and its list text turn into each other, and today's name.
namespace tw::datedlg {

// "YYYYMMDD.trf" and its terminator.
inline constexpr size_t kDayLogNameSize = 13;
inline constexpr int kFirstLogYear = 1970;
inline constexpr int kLastLogYear = 2200;

// One line of the list: its text "MM/DD/YYYY" and the file it stands for.
struct DayLogEntry {
    std::string text;
    std::string fileName;
    friend bool operator==(const DayLogEntry&, const DayLogEntry&) = default;
};

// The list text of a day log's name: a real date of 1970 to 2200 in its first eight characters
// and "trf" or "TRF" after its first dot, as in "20030105.trf" and "20030105_old.trf"; nothing
// for any other name.
TW_API std::optional<std::string> DayLogListText(std::string_view fileName);

// The day log's name "YYYYMMDD.trf" of a list text; empty for a text that is not one.
TW_API std::string DayLogNameFromText(std::string_view text);

// The name Select hands back for an entry: the listed file when its name has the plain length
// (so "20040102.TRF" opens as it is spelled), else the plain day-log name of its date, since the
// caller's buffer holds no longer name. Empty for an entry that is no day log.
TW_API std::string SelectedDayLogName(const DayLogEntry& entry);

// "YYYYMMDD.trf" of a date, and of today's local date.
TW_API std::string DayLogName(const TimeFields& date);
TW_API std::string TodayDayLogName();

// <installDir>/log; the folder may be given with either separator.
TW_API std::filesystem::path DayLogFolder(std::string_view installDir);

// Every day log of the folder, in the order the list shows them: sorted by their text, which
// puts month before day before year. A missing folder gives none.
TW_API std::vector<DayLogEntry> ListDayLogs(const std::filesystem::path& folder);

// Whether the entry is today's log, which is never deleted.
TW_API bool IsTodaysLog(const DayLogEntry& entry);

// Removes the entry's file from the folder; the system's error when that fails.
TW_API std::error_code DeleteDayLog(const std::filesystem::path& folder, const DayLogEntry& entry);

}  // namespace tw::datedlg
