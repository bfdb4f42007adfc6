#include <chrono>
#include <cstdio>

#include "core/capture_panel/panel_controls.h"
#include "netutil/time_fields.h"

namespace core::capture_panel {

namespace {

constexpr const char* kWeekdays[7] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};

template <typename... Args>
std::string Format(const char* format, Args... args) {
    char text[64];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

unsigned WeekdayOf(const TimeFields& f) {
    using namespace std::chrono;
    const year_month_day date{year{f.year}, month{static_cast<unsigned>(f.month)},
                              day{static_cast<unsigned>(f.day)}};
    return weekday{sys_days{date}}.c_encoding();
}

}  // namespace

ClockRow ClockTimeRow(const char* label, std::optional<int64_t> when, uint32_t colour) {
    ClockRow row{label, colour, "00/00/0000", "(---)", colour, "00 : 00 : 00"};
    if (!when)
        return row;
    TimeFields f{};
    TimeCnv(static_cast<time_t>(*when), &f);
    if (f.month < 1 || f.day < 1)
        return row;
    const unsigned weekday = WeekdayOf(f);
    row.date = Format("%0.2u/%0.2u/%u", f.month, f.day, f.year);
    row.weekday = Format("(%s)", kWeekdays[weekday]);
    row.weekdayColour = weekday == 0 ? COLOUR_RED : weekday == 6 ? COLOUR_BLUE : colour;
    row.time = Format("%0.2u : %0.2u : %0.2u", f.hour, f.minute, f.second);
    return row;
}

ClockTexts ClockPanelTexts(bool running, int64_t startTime, int64_t now) {
    const uint32_t colour = running ? COLOUR_WHITE : COLOUR_OFF;
    ClockTexts texts{
        ClockTimeRow("Current Time", now, COLOUR_WHITE),
        ClockTimeRow("Start Time", running ? std::optional(startTime) : std::nullopt, colour),
        "Elapsed Time", colour, "0 / 00 : 00 : 00"};
    if (running) {
        // A clock set back must not show a huge elapsed time.
        const int64_t elapsed = now > startTime ? now - startTime : 0;
        texts.elapsed = Format("%0.2u / %0.2u : %0.2u : %0.2u", unsigned(elapsed / 86400),
                               unsigned(elapsed / 3600 % 24), unsigned(elapsed / 60 % 60),
                               unsigned(elapsed % 60));
    }
    return texts;
}

}  // namespace core::capture_panel
