#include "capture/common/block_registry.h"

#include <chrono>

namespace capture {

void BlockRegistry::add(const void* block) {
    std::lock_guard lock(mutex_);
    blocks_.try_emplace(block);
}

BlockRegistry::Use BlockRegistry::use(const void* block) {
    std::lock_guard lock(mutex_);
    auto it = blocks_.find(block);
    if (it == blocks_.end() || it->second.closing)
        return {};
    ++it->second.users;
    return {this, &it->second};
}

void BlockRegistry::release(State& state) {
    // The state may be gone once the count reaches 0, so closing is read before; a close that
    // begins in between is not woken and looks again after a while.
    const bool closing = state.closing;
    if (state.users.fetch_sub(1) == 1 && closing) {
        std::lock_guard lock(mutex_);
        idle_.notify_all();
    }
}

bool BlockRegistry::retire(const void* block) {
    std::unique_lock lock(mutex_);
    auto it = blocks_.find(block);
    if (it == blocks_.end() || it->second.closing)
        return false;
    State& state = it->second;
    state.closing = true;
    while (!idle_.wait_for(lock, std::chrono::milliseconds(1), [&] { return state.users == 0; }))
        ;
    blocks_.erase(block);
    return true;
}

}  // namespace capture
