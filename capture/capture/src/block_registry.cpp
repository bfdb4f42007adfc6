#include "capture/common/block_registry.h"

namespace capture {

void BlockRegistry::add(const void* block) {
    std::lock_guard lock(mutex_);
    blocks_[block] = {};
}

BlockRegistry::Use BlockRegistry::use(const void* block) {
    std::lock_guard lock(mutex_);
    auto it = blocks_.find(block);
    if (it == blocks_.end() || it->second.closing)
        return {};
    ++it->second.users;
    return {this, block};
}

void BlockRegistry::release(const void* block) {
    std::lock_guard lock(mutex_);
    auto it = blocks_.find(block);
    if (it != blocks_.end() && --it->second.users == 0)
        idle_.notify_all();
}

bool BlockRegistry::retire(const void* block) {
    std::unique_lock lock(mutex_);
    auto it = blocks_.find(block);
    if (it == blocks_.end() || it->second.closing)
        return false;
    it->second.closing = true;
    idle_.wait(lock, [&] { return blocks_.at(block).users == 0; });
    blocks_.erase(block);
    return true;
}

}  // namespace capture
