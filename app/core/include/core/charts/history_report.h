#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/engine/traffic_history.h"

// The Traffic History report: its table rows, its scrolling and its export.
namespace core::charts {

constexpr int REPORT_SCROLL_MAX = 8639;  // one position is 10 seconds
constexpr int REPORT_FIRST_ROWS = 22;

// The position after a scroll of the report table showing `rows` rows.
int ReportScroll(int position, int code, int thumb, int rows);
// The first second shown at a position.
int ReportFirstSecond(int position);

struct ReportRow {
    std::string time;     // "%0.2u:%0.2u:%0.2u"
    std::string packets;  // "%u" with thousands separators
    std::string kbytes;
};
// Up to `rows` rows from `firstSecond`, ending after 23:59:59.
std::vector<ReportRow> ReportRows(const CTrafficHistory& store, int firstSecond, int rows);

enum ReportLayout : int { REPORT_TAB = 0, REPORT_FIXED = 1, REPORT_COMMA = 2 };

// By the file's extension: "PRN" fixed-width, "CSV" comma-separated, anything else tabs.
ReportLayout ReportLayoutOf(const std::string& path);
std::string ReportTitleLine(ReportLayout layout);
std::string ReportLine(ReportLayout layout, int secondOfDay, uint32_t packets, uint32_t bytes);

// Writes the title and one line per second of the day, CR LF each, to a temporary file beside
// `path` that replaces it only when every byte was written. 1/0 (202/203 or 201/203 shown).
int ExportHistoryReport(const std::string& path, std::span<const uint32_t> packets,
                        std::span<const uint32_t> bytes);
// Export: the save dialog, then the export. 0 when cancelled or failed.
int RunReportExport(const CTrafficHistory& store);

}  // namespace core::charts
