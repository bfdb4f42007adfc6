#include "core/engine/event_log.h"

#include <algorithm>

namespace core {

EventLog::Added EventLog::Append(const EventLogRecord& record, uint32_t limit) {
    std::lock_guard guard(lock);
    records_.push_back(record);
    const EventLogId id = firstId_ + records_.size() - 1;
    bool dropped = false;
    while (records_.size() > std::max<uint32_t>(limit, 1)) {
        records_.pop_front();
        ++firstId_;
        dropped = true;
    }
    return {id, dropped};
}

std::optional<EventLogRecord> EventLog::Find(EventLogId id) const {
    std::lock_guard guard(lock);
    if (id < firstId_ || id - firstId_ >= records_.size())
        return std::nullopt;
    return records_[id - firstId_];
}

std::vector<std::pair<EventLogId, EventLogRecord>> EventLog::Records() const {
    return RecordsAfter(0);
}

std::vector<std::pair<EventLogId, EventLogRecord>> EventLog::RecordsAfter(EventLogId id) const {
    std::lock_guard guard(lock);
    const size_t skip = id < firstId_ ? 0 : std::min<size_t>(id - firstId_ + 1, records_.size());
    std::vector<std::pair<EventLogId, EventLogRecord>> out;
    out.reserve(records_.size() - skip);
    for (size_t i = skip; i < records_.size(); ++i)
        out.emplace_back(firstId_ + i, records_[i]);
    return out;
}

EventLogId EventLog::FirstId() const {
    std::lock_guard guard(lock);
    return firstId_;
}

size_t EventLog::size() const {
    std::lock_guard guard(lock);
    return records_.size();
}

void EventLog::Clear() {
    std::lock_guard guard(lock);
    firstId_ += records_.size();
    records_.clear();
}

void EventQueue::Open() {
    std::lock_guard guard(mutex_);
    open_ = true;
}

void EventQueue::Close() {
    std::lock_guard guard(mutex_);
    open_ = false;
    messages_.clear();
}

bool EventQueue::IsOpen() const {
    std::lock_guard guard(mutex_);
    return open_;
}

void EventQueue::PostEvent(int32_t kind, int32_t code, int64_t now) {
    std::lock_guard guard(mutex_);
    if (!open_)
        return;
    // Never merge into anything queued before the quit.
    for (auto queued = messages_.rbegin(); queued != messages_.rend(); ++queued) {
        if (queued->type != LoggerMessage::Event)
            break;
        if (queued->code == code) {
            if (queued->count < INT32_MAX)
                ++queued->count;
            return;
        }
    }
    messages_.push_back({LoggerMessage::Event, kind, code, 1, now});
    ready_.notify_one();
}

void EventQueue::Post(LoggerMessage::Type type) {
    std::lock_guard guard(mutex_);
    if (!open_)
        return;
    messages_.push_back({type});
    ready_.notify_one();
}

std::optional<LoggerMessage> EventQueue::Take(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock guard(mutex_);
    if (!ready_.wait_until(guard, deadline, [this] { return !messages_.empty(); }))
        return std::nullopt;
    LoggerMessage message = messages_.front();
    messages_.pop_front();
    return message;
}

size_t EventQueue::size() const {
    std::lock_guard guard(mutex_);
    return messages_.size();
}

}  // namespace core
