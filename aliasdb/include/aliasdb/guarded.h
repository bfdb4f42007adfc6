#pragma once

namespace tw::alias {

// Runs an export's work; no exception leaves the library, a throw is the `failure` result.
template <typename Work>
int Guarded(int failure, Work&& work) noexcept {
    try {
        return work();
    } catch (...) {
        return failure;
    }
}

}  // namespace tw::alias
