#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/engine/network_counters.h"
#include "monitors/app_port_order.h"

namespace monitors {

// The Network Information window's tabs in order, with their dialogs and refresh timers.
struct NetworkTab {
    const char* caption;
    int dialog;
    int timer;
};
std::span<const NetworkTab> NetworkTabs();

inline constexpr int PIE_VALUES_MAX = 12;

using CounterOf = uint64_t (*)(const core::NetworkCounters&);

struct CountedRow {
    const char* title;
    CounterOf value;
};

// A distribution page: a pie, a summary list (the received row first, its share "----", then
// rows with their share of the received frames) and a detail list whose shares are of the sum
// of its rows. A refresh with the gate at 0 leaves the detail shares and the pie as they were.
struct DistributionPage {
    const char* caption;
    int dialog;
    int timer;
    int pieId, summaryId, detailId;
    const char* receivedTitle;
    std::span<const CountedRow> summaryRows;  // after the received row
    const char* detailTitle;
    const char* exportDetailTitle;           // the export heads the size table otherwise
    std::span<const CountedRow> detailRows;  // empty for the application page
    CounterOf gate;
    CounterOf exportBase;  // the export's base of the detail shares
};

// Tabs 2 to 7, then the application page (its detail rows are the application records).
std::span<const DistributionPage> DistributionPages();
const DistributionPage& ApplicationPage();

// The summary column titles; the detail list's first is the page's detailTitle.
inline constexpr const char* SUMMARY_COLUMNS[3] = {"Title", "Total", "Percentage"};
// Column widths of a distribution list: 3/8, 3/8 and 1/4 of the client width.
std::array<int, 3> DistributionColumnWidths(int clientWidth);

struct PageRow {
    std::string title;
    std::string total;
    std::string share;
};

// What a distribution page shows, kept from one refresh to the next.
struct DistributionTexts {
    std::vector<PageRow> summary;
    std::vector<PageRow> detail;
    std::array<uint64_t, PIE_VALUES_MAX> m_Values{};  // the pie's values in row order
    int m_nValues = 0;
};

DistributionTexts InitialTexts(const DistributionPage& page);
DistributionTexts InitialApplicationTexts(const InUseAppPorts& ports);

// One refresh of a page from one snapshot. True when the pie took new values (redraw it).
bool UpdateStatistics(const DistributionPage& page, const core::NetworkCounters& counters,
                      DistributionTexts& texts);

// How many records the application page sums: those before the closing record.
int ApplicationSummedRows(const InUseAppPorts& ports);
// The application page; `portCounts` holds the sums of the first ApplicationSummedRows records.
// The closing record's row shows the frames no record counted; without a closing record every
// row is a record and that rest is not shown.
bool UpdateApplicationStatistics(const InUseAppPorts& ports, const core::NetworkCounters& counters,
                                 std::span<const uint64_t> portCounts, DistributionTexts& texts);

}  // namespace monitors
