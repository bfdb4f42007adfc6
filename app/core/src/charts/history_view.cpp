#include "core/charts/history_view.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "core/number_text.h"
#include "msgbox/msgbox.h"
#include "netutil/numbers.h"

namespace core::charts {

namespace {

constexpr int kDaySeconds = static_cast<int>(HISTORY_SECONDS);
constexpr const char* kUnitTexts[] = {"Time Unit [Hour]", "Time Unit [Minute]",
                                      "Time Unit [Second]"};

template <typename... Args>
std::string Format(const char* format, Args... args) {
    char text[128];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

}  // namespace

DayStatistics ComputeDayStats(const CTrafficHistory& store) {
    DayStatistics stats;
    uint64_t packetSum = 0, byteSum = 0;
    for (int t = 0; t < kDaySeconds; ++t) {
        const uint32_t p = store.packets[t];
        const uint32_t b = store.bytes[t];
        packetSum += p;
        byteSum += b;
        if (p > stats.maxPackets) {
            stats.maxPackets = p;
            stats.maxPacketsSecond = t;
        }
        if (b > stats.maxBytes) {
            stats.maxBytes = b;
            stats.maxBytesSecond = t;
        }
    }
    stats.avgPackets = packetSum / HISTORY_SECONDS;
    stats.avgBytes = byteSum / HISTORY_SECONDS;
    return stats;
}

std::string DateLine(const TimeFields& date) {
    return Format("%s    %02u/%02u/%04u", "Date", unsigned(date.month), unsigned(date.day),
                  unsigned(date.year));
}

std::string ResetPointText() {
    return Format("%s  0 [ 00:00:00 ]", "Point");
}

HistoryView::HistoryView(const TimeFields& now) : previousDay_(now.day) {}

int HistoryView::ScrollMax() const {
    switch (state_.unit) {
        case HISTORY_MINUTE:
            return HISTORY_MINUTE_SCROLL_MAX;
        case HISTORY_SECOND:
            return HISTORY_SECOND_SCROLL_MAX;
        default:
            return 0;
    }
}

void HistoryView::ShowHours() {
    state_.unit = HISTORY_HOUR;
}

void HistoryView::ShowMinutes() {
    state_.unit = HISTORY_MINUTE;
    state_.startMinute = 0;
    scrollPos_ = state_.startHour * 6;
}

void HistoryView::ShowSeconds() {
    state_.unit = HISTORY_SECOND;
    scrollPos_ =
        std::min(state_.startHour * 360 + state_.startMinute * 6, HISTORY_SECOND_SCROLL_MAX);
}

void HistoryView::ShowUnit(int unit) {
    switch (unit) {
        case HISTORY_MINUTE:
            ShowMinutes();
            break;
        case HISTORY_SECOND:
            ShowSeconds();
            break;
        default:
            ShowHours();
            break;
    }
}

void HistoryView::UnitForward() {
    ShowUnit((state_.unit + 1) % 3);
}

void HistoryView::UnitBack() {
    ShowUnit((state_.unit + 2) % 3);
}

void HistoryView::SetMode(int mode) {
    state_.mode = mode == HISTORY_KBYTES ? HISTORY_KBYTES : HISTORY_PACKETS;
}

void HistoryView::Scroll(int code, int thumb) {
    if (state_.unit == HISTORY_HOUR)
        return;
    const int max = ScrollMax();
    int& p = scrollPos_;
    switch (code) {
        case SB_LINELEFT:
            p = std::max(p - 1, 0);
            break;
        case SB_LINERIGHT:
            p = std::min(p + 1, max);
            break;
        case SB_PAGELEFT:
            p = p < 7 ? 0 : p - 6;
            break;
        case SB_PAGERIGHT:
            p = max - p < 6 ? max : p + 6;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            p = std::clamp(thumb, 0, max);
            break;
        default:
            return;
    }
    if (state_.unit == HISTORY_MINUTE) {
        state_.startHour = p / 6;
        state_.startMinute = p % 6 * 10;
    } else {
        state_.startHour = p / 360;
        state_.startMinute = p % 360 / 6;
        state_.startSecond = p % 360 % 6 * 10;
    }
}

void HistoryView::Select(int index) {
    const int t = BarSecondOfDay(state_, index);
    if (t < 0 || index < 0)
        return;
    if (state_.unit == HISTORY_HOUR) {
        state_.startHour = index;
        ShowMinutes();
    } else if (state_.unit == HISTORY_MINUTE) {
        state_.startHour = t / 3600;
        state_.startMinute = t / 60 % 60;
        state_.startSecond = 0;  // the clicked minute from its first second
        ShowSeconds();
    }
}

void HistoryView::ShowCurrent(const TimeFields& now) {
    state_.startHour = now.hour;
    state_.startMinute = now.minute;
    state_.startSecond = now.second;
    ShowSeconds();
}

std::string HistoryView::UnitText() const {
    return kUnitTexts[std::clamp(state_.unit, 0, 2)];
}

const char* HistoryView::GroupTitle() const {
    return state_.mode == HISTORY_KBYTES ? "Kbytes/Sec" : "Packets/Sec";
}

uint32_t HistoryView::ValueAt(const CTrafficHistory& store, int secondOfDay) const {
    if (secondOfDay < 0 || secondOfDay >= kDaySeconds)
        return 0;
    return state_.mode == HISTORY_KBYTES ? ByteToKbyte(store.bytes[secondOfDay])
                                         : store.packets[secondOfDay];
}

std::string HistoryView::PointText(int index, const CTrafficHistory& store) const {
    const bool kbytes = state_.mode == HISTORY_KBYTES;
    // Bars past the day's last second hold nothing; their time still wraps as shown.
    const int t = BarSecondOfDay(state_, index);
    const int nominal =
        state_.unit == HISTORY_HOUR ? index * 3600
        : state_.unit == HISTORY_MINUTE
            ? state_.startHour * 3600 + state_.startMinute * 60 + index * 60
            : state_.startHour * 3600 + state_.startMinute * 60 + state_.startSecond + index;
    const unsigned h = unsigned(nominal / 3600 % 24), m = unsigned(nominal / 60 % 60),
                   s = unsigned(nominal % 60);
    uint32_t value = 0;
    if (t >= 0) {
        switch (state_.unit) {
            case HISTORY_HOUR:
                value = kbytes ? ByteToKbyte(store.GetHourAvgBytes(int(h)))
                               : store.GetHourAvgPackets(int(h));
                break;
            case HISTORY_MINUTE:
                value = kbytes ? ByteToKbyte(store.GetMinuteAvgBytes(int(h), int(m)))
                               : store.GetMinuteAvgPackets(int(h), int(m));
                break;
            default:
                value = ValueAt(store, t);
                break;
        }
    }
    const std::string text = CommaText(value);
    switch (state_.unit) {
        case HISTORY_HOUR:
            return Format("%s %s [ %02u:00:00 ]", "Point", text.c_str(), h);
        case HISTORY_MINUTE:
            return Format("%s %s [ %02u:%02u:00 ]", "Point", text.c_str(), h, m);
        default:
            return Format("%s %s [ %02u:%02u:%02u ]", "Point", text.c_str(), h, m, s);
    }
}

std::string HistoryView::MaxText(const DayStatistics& stats) const {
    const bool kbytes = state_.mode == HISTORY_KBYTES;
    const uint32_t value = kbytes ? ByteToKbyte(stats.maxBytes) : stats.maxPackets;
    const int t = kbytes ? stats.maxBytesSecond : stats.maxPacketsSecond;
    return Format("%s %s [ %02u:%02u:%02u ]", "Max Value", CommaText(value).c_str(),
                  unsigned(t / 3600), unsigned(t / 60 % 60), unsigned(t % 60));
}

std::string HistoryView::AverageText(const DayStatistics& stats) const {
    const uint64_t value =
        state_.mode == HISTORY_KBYTES ? ByteToKbyteL(stats.avgBytes) : stats.avgPackets;
    return Format("%s %s", "Average Value", CommaText(value).c_str());
}

std::optional<int> HistoryView::Search(const std::string& text, bool first,
                                       const CTrafficHistory& store) {
    const uint32_t wanted =
        static_cast<uint32_t>(std::strtoul(text.substr(0, 4).c_str(), nullptr, 10));
    int t = first ? 0 : searchPos_ + 1;
    for (; t < kDaySeconds; ++t) {
        if (ValueAt(store, t) >= wanted)
            break;
    }
    searchPos_ = std::min(t, kDaySeconds);
    if (t >= kDaySeconds) {
        WarningMessage(1401);
        return std::nullopt;
    }
    state_.startHour = t / 3600;
    state_.startMinute = t / 60 % 60;
    state_.startSecond = 0;
    ShowSeconds();
    return t % 60;
}

bool HistoryView::Tick(const TimeFields& now) {
    const bool midnight = now.day != previousDay_;
    previousDay_ = now.day;
    if (!midnight)
        return false;
    state_.startHour = state_.startMinute = state_.startSecond = 0;
    if (state_.unit != HISTORY_HOUR)
        scrollPos_ = 0;
    return true;
}

std::unique_ptr<CTrafficHistory> LoadDayLog(const char* name, const std::string& installDir) {
    std::unique_ptr<CTrafficHistory> store;
    try {
        store = std::make_unique<CTrafficHistory>();
    } catch (const std::bad_alloc&) {
        ErrMessage(101);
        return nullptr;
    }
    if (store->Load(name, installDir) != 1) {
        FaitalError(14);
        return nullptr;
    }
    return store;
}

}  // namespace core::charts
