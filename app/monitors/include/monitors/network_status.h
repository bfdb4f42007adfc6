#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "core/engine/network_counters.h"
#include "netutil/time_fields.h"

namespace monitors {

// Whole seconds from start-up to now on the monotonic clock.
uint64_t RunSeconds(std::chrono::steady_clock::time_point start,
                    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
// "dddd / hh:mm:ss"; the day field grows past four digits.
std::string DurationText(uint64_t seconds);

// A driver counter of 4294967295 is one the driver does not keep: "0"; else with commas.
std::string StatusValueText(uint64_t value);

struct StatusRow {
    const char* title;
    std::string total;
};

// The "Network Status" page: its status list (time, duration, totals) and its error list.
struct StatusTexts {
    std::array<StatusRow, 4> status;
    std::array<StatusRow, 6> errors;
};

inline constexpr const char* STATUS_COLUMNS[2] = {"Title", "Total"};
inline constexpr const char* ERROR_COLUMNS[2] = {"Error Status", "Total"};

StatusTexts InitialStatusTexts();
// Only CRC, alignment and overrun read 4294967295 as "0"; the other three show it as a count.
StatusTexts UpdateStatusStatistics(const core::NetworkCounters& counters, const TimeFields& now,
                                   uint64_t runSeconds);

}  // namespace monitors
