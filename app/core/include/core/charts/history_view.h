#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/charts/history_bars.h"
#include "core/engine/traffic_history.h"
#include "netutil/time_fields.h"

// The Traffic History window's rules: drill-down, scrolling, Point line, day statistics and
// search, over the store the window shows.
namespace core::charts {

constexpr int HISTORY_MINUTE_SCROLL_MAX = 138;   // 23:00
constexpr int HISTORY_SECOND_SCROLL_MAX = 8634;  // 23:59:00
constexpr uint32_t HISTORY_SEARCH_FIRST = 500;

// Scroll-bar codes with their Win32 values.
enum ScrollCode : int {
    SB_LINEUP = 0,
    SB_LINELEFT = 0,
    SB_LINEDOWN = 1,
    SB_LINERIGHT = 1,
    SB_PAGEUP = 2,
    SB_PAGELEFT = 2,
    SB_PAGEDOWN = 3,
    SB_PAGERIGHT = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
};

struct DayStatistics {
    uint32_t maxPackets = 0;
    uint32_t maxBytes = 0;
    int maxPacketsSecond = 0;  // the first second that holds the maximum
    int maxBytesSecond = 0;
    uint64_t avgPackets = 0;  // over the 86,400 seconds
    uint64_t avgBytes = 0;
};
DayStatistics ComputeDayStats(const CTrafficHistory& store);

// "Date    %0.2u/%0.2u/%0.4u" (month, day, year).
std::string DateLine(const TimeFields& date);
// The Point line at rest: "Point  0 [ 00:00:00 ]".
std::string ResetPointText();

class HistoryView {
  public:
    // `now` is the time of the window's creation, the first "previous tick".
    explicit HistoryView(const TimeFields& now);

    const HistoryViewState& State() const { return state_; }
    int ScrollPosition() const { return scrollPos_; }
    int ScrollMax() const;
    bool ScrollVisible() const { return state_.unit != HISTORY_HOUR; }
    int SearchPosition() const { return searchPos_; }

    void ShowHours();
    void ShowMinutes();
    void ShowSeconds();
    void ShowUnit(int unit);
    // Hour, minute, second and round again; back the other way.
    void UnitForward();
    void UnitBack();
    void SetMode(int mode);
    void Scroll(int code, int thumb);
    // A bar was clicked (index among the bars shown).
    void Select(int index);
    // Current: the 60 seconds from now.
    void ShowCurrent(const TimeFields& now);

    std::string UnitText() const;    // "Time Unit [Hour]" ...
    const char* GroupTitle() const;  // "Packets/Sec" or "Kbytes/Sec"
    std::string PointText(int index, const CTrafficHistory& store) const;
    std::string MaxText(const DayStatistics& stats) const;
    std::string AverageText(const DayStatistics& stats) const;

    // Search from 00:00:00 (first) or from the second after the last hit for the first second
    // whose value reaches the number in `text`. On a hit the second unit shows its minute and
    // the index of the found bar comes back; otherwise warning 1401 is shown.
    std::optional<int> Search(const std::string& text, bool first, const CTrafficHistory& store);

    // The timer with today's store shown: true when midnight passed since the previous tick
    // (the start goes back to 00:00:00; the owner resets the Point line).
    bool Tick(const TimeFields& now);
    // The timer while a stored day is shown: only the previous tick's day is kept.
    void NoteTick(const TimeFields& now) { previousDay_ = now.day; }

  private:
    uint32_t ValueAt(const CTrafficHistory& store, int secondOfDay) const;

    HistoryViewState state_;
    int scrollPos_ = 0;
    int searchPos_ = 0;
    int previousDay_ = 0;
};

// The day log loaded into a fresh store, so that a failed load leaves the shown one alone;
// null when it cannot be loaded (fatal 14 shown) or memory is short (error 101 shown).
std::unique_ptr<CTrafficHistory> LoadDayLog(const char* name, const std::string& installDir);

}  // namespace core::charts
