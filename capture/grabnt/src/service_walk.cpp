#include "service_walk.h"

#include <cstring>
#include <new>

#include "capture/common/text.h"

namespace grabnt {

namespace {

constexpr char kServicesKey[] = "SYSTEM\\CurrentControlSet\\Services";
using capture::kTextSize;

}  // namespace

void ServiceWalk::reset() {
    queued_ = 0;
    index_ = 0;
    number_ = 0;
    queue_.reset(new (std::nothrow) capture::AdapterTableEntry[kQueueSlots]);
    services_.reset();
    if (queue_)
        capture::OpenForReading(win::HKEY_LOCAL_MACHINE, kServicesKey, &services_);
}

void ServiceWalk::finish() {
    queue_.reset();
    services_.reset();
}

bool ServiceWalk::next(char* name, char* display) {
    if (!queue_ || !services_)
        return false;
    if (queued_ > 0) {
        const auto& entry = queue_[--queued_];
        capture::FormatNumbered(display, kTextSize, ++number_, entry.display);
        capture::CopyText(name, kTextSize, entry.name);
        return true;
    }
    char service[kTextSize];
    while (capture::SubkeyName(services_.get(), index_++, service, sizeof(service)) ==
           win::ERROR_SUCCESS) {
        if (std::strcmp(service, "AsyncMac") == 0)
            continue;
        if (examine(service, name, display))
            return true;
    }
    return false;
}

bool ServiceWalk::examine(const char* service, char* name, char* display) {
    capture::KeyHolder key;
    if (capture::OpenForReading(services_.get(), service, &key) != win::ERROR_SUCCESS)
        return false;
    char group[kTextSize];
    char displayName[kTextSize];
    if (capture::ReadValueText(key.get(), "Group", group, sizeof(group)) != win::ERROR_SUCCESS ||
        capture::ReadValueText(key.get(), "DisplayName", displayName, sizeof(displayName)) !=
            win::ERROR_SUCCESS ||
        std::strcmp(group, "NDIS") != 0)
        return false;
    capture::KeyHolder linkage;
    char exports[kTextSize];
    if (capture::OpenForReading(key.get(), "Linkage", &linkage) != win::ERROR_SUCCESS ||
        capture::ReadValueText(linkage.get(), "Export", exports, sizeof(exports)) !=
            win::ERROR_SUCCESS)
        return false;

    // The strings of the multi-string, each ended by a NUL within the buffer.
    size_t offset = 0;
    const auto first = capture::TextIn(exports, sizeof(exports));
    if (first.empty())
        return false;
    capture::CopyText(name, kTextSize, exports);
    capture::FormatNumbered(display, kTextSize, ++number_, displayName);
    offset = first.size() + 1;
    while (offset < sizeof(exports)) {
        const auto further = capture::TextIn(exports + offset, sizeof(exports) - offset);
        if (further.empty())
            break;
        if (queued_ < kQueueSlots) {
            auto& entry = queue_[queued_++];
            capture::CopyText(entry.name, kTextSize, std::string(further).c_str());
            capture::CopyText(entry.display, kTextSize, displayName);
        }
        offset += further.size() + 1;
    }
    return true;
}

}  // namespace grabnt
