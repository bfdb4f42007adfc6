#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "win/sync.h"

namespace core {

// One logged event: events of one code that arrived within a second, merged.
struct EventLogRecord {
    int32_t kind;   // EventKind
    int64_t time;   // seconds since 1970 when the first of them arrived
    int32_t count;  // events merged, at least 1
    int32_t code;   // EventCode
};

// Names a record in messages to the Event Log view; ids are never reused, so a message about a
// record that was dropped or cleared since finds nothing.
using EventLogId = uint64_t;

// The event log, oldest first, guarded by its own lock (never held with the global lock).
class EventLog {
  public:
    struct Added {
        EventLogId id;
        bool dropped;  // the oldest record went to make room
    };

    // Appends, then drops the oldest records beyond `limit` (at least 1).
    Added Append(const EventLogRecord& record, uint32_t limit);
    std::optional<EventLogRecord> Find(EventLogId id) const;
    std::vector<std::pair<EventLogId, EventLogRecord>> Records() const;
    // The records with an id above `id`, oldest first: what a view showing up to `id` lacks.
    std::vector<std::pair<EventLogId, EventLogRecord>> RecordsAfter(EventLogId id) const;
    // The id of the oldest record held (the next id to be given when the log is empty).
    EventLogId FirstId() const;
    size_t size() const;
    void Clear();

    // m_csEventLog: the view takes it to walk the log.
    mutable win::CriticalSection lock;

  private:
    std::deque<EventLogRecord> records_;
    EventLogId firstId_ = 1;  // id of records_.front()
};

// The event logger's message queue. Events of one code that are still queued are merged into
// one message with their count, so a flood of events cannot grow the queue. The logger's
// one-second step is its own timeout, not a message.
struct LoggerMessage {
    enum Type { Event, Quit } type = Event;
    int32_t kind = 0;
    int32_t code = 0;
    int32_t count = 0;
    int64_t time = 0;  // when the first of them was posted
};

class EventQueue {
  public:
    // Until Open and after Close, posted events are lost (no logger runs).
    void Open();
    void Close();
    bool IsOpen() const;

    void PostEvent(int32_t kind, int32_t code, int64_t now);
    void Post(LoggerMessage::Type type);
    // The oldest message, waiting until `deadline` at most.
    std::optional<LoggerMessage> Take(std::chrono::steady_clock::time_point deadline);
    size_t size() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<LoggerMessage> messages_;
    bool open_ = false;
};

}  // namespace core
