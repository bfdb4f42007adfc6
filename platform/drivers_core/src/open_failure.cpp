#include "drivers_core/open_failure.h"

#include <cstdio>
#include <system_error>

#include "win/module.h"

namespace drivers {

std::string OpenFailureLine(const std::string& interface, const OpenFailure& failure) {
    std::string line = "adapter " + interface + ": " + std::string(failure.step) + ": " +
                       std::generic_category().message(failure.error);
    if (failure == kNoPacketSocketRight)
        line += ": capture on " + interface +
                " needs the right to open packet sockets (CAP_NET_RAW), which this start lacks; "
                "start the program through sudo, as README says: sudo -E " +
                (win::ProgramFolder() / "Tarnwick").string();
    return line;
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
