#include "drivers_core/open_failure.h"

#include <cstdio>
#include <system_error>

namespace drivers {

std::string OpenFailureLine(const std::string& interface, const OpenFailure& failure) {
    return "adapter " + interface + ": " + std::string(failure.step) + ": " +
           std::generic_category().message(failure.error);
}

void SayOpenFailure(const std::string& interface, const OpenFailure& failure) {
    std::fprintf(stderr, "%s\n", OpenFailureLine(interface, failure).c_str());
}

void SaidFailure::say(const std::string& interface, const OpenFailure& failure) {
    std::lock_guard lock(mutex_);
    if (failure == last_)
        return;
    last_ = failure;
    SayOpenFailure(interface, failure);
}

void SaidFailure::forget() {
    std::lock_guard lock(mutex_);
    last_ = {};
}

}  // namespace drivers
