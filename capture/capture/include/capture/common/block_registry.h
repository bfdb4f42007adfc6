#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <unordered_map>

// The adapter blocks a library has handed out. A call on a block holds it in use; closing a
// block waits until no call uses it, so that a block is never used after it is freed, and a call
// on a block that is closed or was never opened fails instead of touching freed memory.
namespace capture {

class BlockRegistry {
  public:
    struct State;
    class Use {
      public:
        Use() = default;
        Use(BlockRegistry* registry, State* state) : registry_(registry), state_(state) {}
        ~Use() {
            if (registry_)
                registry_->release(*state_);
        }
        Use(Use&& other) noexcept : registry_(other.registry_), state_(other.state_) {
            other.registry_ = nullptr;
        }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        Use& operator=(Use&&) = delete;
        explicit operator bool() const { return registry_ != nullptr; }

      private:
        BlockRegistry* registry_ = nullptr;
        State* state_ = nullptr;
    };

    void add(const void* block);
    // Empty when the block is not open (or is being closed).
    Use use(const void* block);
    // Takes the block out once no call uses it; false when it was not open.
    bool retire(const void* block);

    // A block's state stays where it is (a node of the map) until the block is retired, which
    // waits for its users; a call leaves it without the lock unless a close waits.
    struct State {
        std::atomic<int> users{0};
        std::atomic<bool> closing{false};
    };

  private:
    void release(State& state);

    std::mutex mutex_;
    std::condition_variable idle_;
    std::unordered_map<const void*, State> blocks_;
};

}  // namespace capture
