#include <mutex>
#include <new>

#include "core/engine/capture_engine.h"
#include "win/time.h"
#include "worker_thread.h"

namespace core {
namespace {

constexpr auto kTick = std::chrono::milliseconds(1000);

}  // namespace

void CaptureEngine::HandleLoggerMessage(const LoggerMessage& message) {
    for (EventLogRecord& pending : pendingEvents_) {
        if (pending.code == message.code) {
            pending.count = pending.count > INT32_MAX - message.count
                                ? INT32_MAX
                                : pending.count + message.count;
            return;
        }
    }
    try {
        pendingEvents_.push_back({message.kind, message.time, message.count, message.code});
    } catch (const std::bad_alloc&) {
        // The event is lost.
    }
}

void CaptureEngine::LoggerTick() {
    const int64_t now = win::CurrentTime();
    bool dateFired = false;
    uint32_t limit = 0;
    {
        win::CriticalSectionLock lock(m_csCapture);
        DateEventItem& date = events_[EVENT_CONFIG].timeItems.dateCondition;
        if (date.enabled == 1 && now >= static_cast<int64_t>(date.time)) {
            date.enabled = 0;
            dateFired = true;
        }
        limit = m_Settings.EventNum;
    }
    // It joins the records of the next tick.
    if (dateFired)
        loggerQueue_.PostEvent(EVENT_KIND_TIME, EVENT_CODE_TIME, now);

    for (const EventLogRecord& record : pendingEvents_) {
        if (limit == 0)
            continue;
        const EventLog::Added added = m_EventLog.Append(record, limit);
        Post(m_hEventView.load(), WM_EVENT_LOG, added.dropped ? 1 : 0,
             static_cast<MessageLParam>(added.id));
    }
    pendingEvents_.clear();
}

void CaptureEngine::OpenLoggerQueue() {
    loggerQueue_.Open();
}

size_t CaptureEngine::PumpLoggerMessages() {
    size_t handled = 0;
    while (auto message = loggerQueue_.Take(std::chrono::steady_clock::now())) {
        if (message->type == LoggerMessage::Quit)
            break;
        HandleLoggerMessage(*message);
        ++handled;
    }
    return handled;
}

void CaptureEngine::EventLoggerThread() {
    auto nextTick = std::chrono::steady_clock::now() + kTick;
    for (;;) {
        std::optional<LoggerMessage> message = loggerQueue_.Take(nextTick);
        if (message && message->type == LoggerMessage::Quit)
            break;
        if (message)
            HandleLoggerMessage(*message);
        // The second is due whether or not the queue ever ran empty: a steady stream of events
        // must not hold the log back.
        if (std::chrono::steady_clock::now() < nextTick)
            continue;
        LoggerTick();
        nextTick += kTick;
        if (const auto now = std::chrono::steady_clock::now(); nextTick < now)
            nextTick = now + kTick;
    }
    loggerQueue_.Close();
    pendingEvents_.clear();
    m_EventLog.Clear();
}

int CaptureEngine::StartEventLogger() {
    if (loggerThread_.joinable())
        return 1;
    loggerQueue_.Open();
    try {
        loggerThread_ = NamedThread("tw-event-logger", win::THREAD_PRIORITY_NORMAL,
                                    [this] { EventLoggerThread(); });
    } catch (const std::system_error&) {
        loggerQueue_.Close();
        return 0;
    }
    return 1;
}

void CaptureEngine::StopEventLogger() {
    if (!loggerThread_.joinable())
        return;
    loggerQueue_.Post(LoggerMessage::Quit);
    loggerThread_.join();
}

}  // namespace core
