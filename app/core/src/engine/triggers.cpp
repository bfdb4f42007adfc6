#include <mutex>

#include "core/engine/capture_engine.h"
#include "core/engine/conditions.h"
#include "netutil/filter_match.h"
#include "time_value.h"

namespace core {
namespace {

constexpr int32_t kIntervalCodes[EVENT_INTERVAL_ITEMS] = {EVENT_CODE_RECEIVE_INTERVAL,
                                                          EVENT_CODE_CAPTURE_INTERVAL};

bool Matches(const DecodedFilter& filter, const uint8_t* frame, uint32_t length,
             const PacketCheckInfo& info) {
    return CheckFilter(&filter, frame, static_cast<int>(length), &info) == 1;
}

}  // namespace

void CaptureEngine::FireStartTrigger() {
    win::HWND view = m_hCaptureView.load();
    if (!view)
        return;
    Post(view, WM_START_TRIGGER, 0, 0);
    m_bStartTriggered = 1;
    m_nCaptureState = CAPTURE_RUNNING;
}

void CaptureEngine::FireStopTrigger() {
    win::HWND view = m_hCaptureView.load();
    if (!view || m_nCaptureState.load() != CAPTURE_RUNNING)
        return;
    m_bStopTriggered = 1;
    if (m_nPostTriggerCount <= 0) {
        Post(view, WM_STOP_TRIGGER, 0, 0);
        m_nCaptureState = CAPTURE_IDLE;
    } else {
        Post(view, WM_POST_TRIGGER, 0, 0);
        m_nCaptureState = CAPTURE_POST_TRIGGER;
    }
}

void CaptureEngine::PostEvent(int32_t kind, int32_t code) {
    loggerQueue_.PostEvent(kind, code, static_cast<int64_t>(NowTimeValue()));
}

void CaptureEngine::CheckRateItem(int item, uint32_t measured) {
    if (item < 0 || item >= EVENT_RATE_ITEMS)
        return;
    win::CriticalSectionLock lock(m_csCapture);
    RateEventItem& start = events_[START_TRIGGER].rateItems[item];
    if (m_nCaptureState.load() == CAPTURE_WAIT_TRIGGER && RateItemFires(start, measured)) {
        start.enabled = 0;
        FireStartTrigger();
    }
    RateEventItem& stop = events_[STOP_TRIGGER].rateItems[item];
    if (m_nCaptureState.load() == CAPTURE_RUNNING && RateItemFires(stop, measured)) {
        stop.enabled = 0;
        FireStopTrigger();
    }
    RateEventItem& config = events_[EVENT_CONFIG].rateItems[item];
    if (RateItemFires(config, measured)) {
        PostEvent(config.kind, config.code);
        if (config.mode != EVENT_MODE_SUCCESSIVE)
            config.enabled = 0;
    }
}

// Cumulative and error items fire by the same rule: a start-trigger item while the engine waits
// for its trigger, an event-configuration item in every state, each once.
void CaptureEngine::CheckStartAndConfigCount(CountEventItem& start, CountEventItem& config,
                                             std::optional<uint64_t> measured) {
    if (m_nCaptureState.load() == CAPTURE_WAIT_TRIGGER && CountItemFires(start, measured)) {
        start.enabled = 0;
        FireStartTrigger();
    }
    if (CountItemFires(config, measured)) {
        PostEvent(config.kind, config.code);
        config.enabled = 0;
    }
}

void CaptureEngine::CheckStopCount(CountEventItem& stop, std::optional<uint64_t> measured) {
    if (m_nCaptureState.load() == CAPTURE_RUNNING && CountItemFires(stop, measured)) {
        stop.enabled = 0;
        FireStopTrigger();
    }
}

void CaptureEngine::CheckCountItem(int item, std::optional<uint64_t> measured) {
    if (item < 0 || item >= EVENT_COUNT_ITEMS)
        return;
    win::CriticalSectionLock lock(m_csCapture);
    CheckStartAndConfigCount(events_[START_TRIGGER].countItems[item],
                             events_[EVENT_CONFIG].countItems[item], measured);
}

void CaptureEngine::CheckErrorItem(int item, std::optional<uint64_t> measured) {
    if (item < 0 || item >= EVENT_ERROR_ITEMS)
        return;
    win::CriticalSectionLock lock(m_csCapture);
    CheckStartAndConfigCount(events_[START_TRIGGER].errorItems[item],
                             events_[EVENT_CONFIG].errorItems[item], measured);
}

void CaptureEngine::CheckStopCountItem(int item, std::optional<uint64_t> measured) {
    if (item < 0 || item >= EVENT_COUNT_ITEMS)
        return;
    win::CriticalSectionLock lock(m_csCapture);
    CheckStopCount(events_[STOP_TRIGGER].countItems[item], measured);
}

void CaptureEngine::CheckStopErrorItem(int item, std::optional<uint64_t> measured) {
    if (item < 0 || item >= EVENT_ERROR_ITEMS)
        return;
    win::CriticalSectionLock lock(m_csCapture);
    CheckStopCount(events_[STOP_TRIGGER].errorItems[item], measured);
}

// The start trigger's and the event configuration's items, for the frame at hand.
void CaptureEngine::CheckFrameCounts() {
    if (!countsArmed_[START_TRIGGER] && !countsArmed_[EVENT_CONFIG])
        return;
    for (int i = 0; i < EVENT_COUNT_ITEMS; ++i)
        CheckStartAndConfigCount(events_[START_TRIGGER].countItems[i],
                                 events_[EVENT_CONFIG].countItems[i], CountItemValue(m_Stats, i));
    for (int i = 0; i < EVENT_ERROR_ITEMS; ++i)
        CheckStartAndConfigCount(events_[START_TRIGGER].errorItems[i],
                                 events_[EVENT_CONFIG].errorItems[i], ErrorItemValue(m_Stats, i));
}

void CaptureEngine::CheckFrameStopCounts() {
    if (!countsArmed_[STOP_TRIGGER])
        return;
    for (int i = 0; i < EVENT_COUNT_ITEMS; ++i)
        CheckStopCount(events_[STOP_TRIGGER].countItems[i], CountItemValue(m_Stats, i));
    for (int i = 0; i < EVENT_ERROR_ITEMS; ++i)
        CheckStopCount(events_[STOP_TRIGGER].errorItems[i], ErrorItemValue(m_Stats, i));
}

void CaptureEngine::CheckStartFilter(const uint8_t* frame, uint32_t length,
                                     const PacketCheckInfo& info) {
    if (eventFilters_[START_TRIGGER].active && m_nCaptureState.load() == CAPTURE_WAIT_TRIGGER &&
        Matches(eventFilters_[START_TRIGGER].decoded, frame, length, info))
        FireStartTrigger();
}

void CaptureEngine::CheckEventFilter(const uint8_t* frame, uint32_t length,
                                     const PacketCheckInfo& info) {
    if (eventFilters_[EVENT_CONFIG].active &&
        Matches(eventFilters_[EVENT_CONFIG].decoded, frame, length, info))
        PostEvent(EVENT_KIND_FILTER, EVENT_CODE_FILTER);
}

void CaptureEngine::CheckStopFilter(const uint8_t* frame, uint32_t length,
                                    const PacketCheckInfo& info) {
    if (eventFilters_[STOP_TRIGGER].active && m_nCaptureState.load() == CAPTURE_RUNNING &&
        Matches(eventFilters_[STOP_TRIGGER].decoded, frame, length, info))
        FireStopTrigger();
}

void CaptureEngine::StampIntervalItems(int which, uint32_t now) {
    // Within one second a stamp changes nothing until a record is stored again.
    if (stampedSecond_[which] == now)
        return;
    stampedSecond_[which] = now;
    for (int record : {EVENT_CONFIG, START_TRIGGER, STOP_TRIGGER}) {
        IntervalEventItem& item = events_[record].timeItems.intervalItems[which];
        item.lastTime = now;
        if (item.enabled == 1)
            item.seen = 1;
    }
}

void CaptureEngine::CheckIntervalItems() {
    win::CriticalSectionLock lock(m_csCapture);
    const uint32_t now = NowTimeValue();
    for (int which = 0; which < EVENT_INTERVAL_ITEMS; ++which) {
        IntervalEventItem& config = events_[EVENT_CONFIG].timeItems.intervalItems[which];
        if (IntervalItemFires(config, now)) {
            config.lastTime = now;
            PostEvent(EVENT_KIND_TIME, kIntervalCodes[which]);
            if (config.mode != EVENT_MODE_SUCCESSIVE)
                config.enabled = 0;
        }
        IntervalEventItem& start = events_[START_TRIGGER].timeItems.intervalItems[which];
        if (m_nCaptureState.load() == CAPTURE_WAIT_TRIGGER && IntervalItemFires(start, now)) {
            start.lastTime = now;
            start.enabled = 0;
            FireStartTrigger();
        }
        IntervalEventItem& stop = events_[STOP_TRIGGER].timeItems.intervalItems[which];
        if (m_nCaptureState.load() == CAPTURE_RUNNING && IntervalItemFires(stop, now)) {
            stop.lastTime = now;
            stop.enabled = 0;
            FireStopTrigger();
        }
    }
}

}  // namespace core
