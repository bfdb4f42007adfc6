#pragma once

#include <condition_variable>
#include <mutex>
#include <unordered_map>

// The adapter blocks a library has handed out. A call on a block holds it in use; closing a
// block waits until no call uses it, so that a block is never used after it is freed, and a call
// on a block that is closed or was never opened fails instead of touching freed memory.
namespace capture {

class BlockRegistry {
  public:
    class Use {
      public:
        Use() = default;
        Use(BlockRegistry* registry, const void* block) : registry_(registry), block_(block) {}
        ~Use() {
            if (registry_)
                registry_->release(block_);
        }
        Use(Use&& other) noexcept : registry_(other.registry_), block_(other.block_) {
            other.registry_ = nullptr;
        }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        Use& operator=(Use&&) = delete;
        explicit operator bool() const { return registry_ != nullptr; }

      private:
        BlockRegistry* registry_ = nullptr;
        const void* block_ = nullptr;
    };

    void add(const void* block);
    // Empty when the block is not open (or is being closed).
    Use use(const void* block);
    // Takes the block out once no call uses it; false when it was not open.
    bool retire(const void* block);

  private:
    struct State {
        int users = 0;
        bool closing = false;
    };
    void release(const void* block);

    std::mutex mutex_;
    std::condition_variable idle_;
    std::unordered_map<const void*, State> blocks_;
};

}  // namespace capture
