#pragma once

#include <atomic>
#include <cstdint>

// Counters that one thread changes under the global lock while windows read them without it.
// Every access is indivisible, so a reader never sees half of a 64-bit value; the writer's
// read-modify-write needs no atomic instruction because the lock keeps other writers out.
namespace core {

template <typename T>
inline T LoadCounter(const T& counter) {
    return std::atomic_ref<T>(const_cast<T&>(counter)).load(std::memory_order_relaxed);
}

template <typename T>
inline void StoreCounter(T& counter, T value) {
    std::atomic_ref<T>(counter).store(value, std::memory_order_relaxed);
}

template <typename T>
inline void AddCounter(T& counter, T amount) {
    std::atomic_ref<T> ref(counter);
    ref.store(ref.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
}

inline void BumpCounter(uint64_t& counter) {
    AddCounter<uint64_t>(counter, 1);
}

}  // namespace core
