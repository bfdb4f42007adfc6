#include "capture/common/legacy_library.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "capture/common/registry_values.h"
#include "capture/common/time_stamp.h"
#include "win/device_io.h"

namespace capture {

namespace {

constexpr uint32_t kMaxRequestSize = 0xFFFF;
constexpr uint32_t kStampSize = sizeof(PacketTime);

}  // namespace

bool LegacyLibrary::send(uint32_t code, void* request, uint32_t size) {
    const win::HANDLE control = control_;
    if (!control)
        return false;
    win::DWORD returned = 0;
    return win::DeviceIoControl(control, code, request, size, nullptr, 0, &returned, nullptr);
}

int LegacyLibrary::loadDriver(const char* key) {
    unloadDriver();
    const win::HANDLE control = family_.openDriver(key);
    if (!control)
        return 0;
    dayDelta_ = family_.dayDelta();
    control_ = control;
    return 1;
}

int LegacyLibrary::unloadDriver() {
    if (const win::HANDLE control = control_.exchange(nullptr))
        win::CloseHandle(control);
    return 1;
}

int LegacyLibrary::getAdapterNames(char* buffer, uint32_t* length) {
    if (!buffer || !length || *length == 0)
        return -1;
    std::memset(buffer, 0, *length);
    auto enumerator = family_.makeEnumerator();
    enumerator->reset();
    adapterCount_ = 0;
    while (adapterCount_ < kAdapterTableSize) {
        AdapterTableEntry& entry = table_[adapterCount_];
        std::memset(&entry, 0, sizeof(entry));
        if (!enumerator->next(entry.name, entry.display))
            break;
        ++adapterCount_;
    }
    enumerator->finish();

    size_t used = 0;
    for (size_t index = 0; index < adapterCount_; ++index) {
        const auto name = TextIn(table_[index].name, kTextSize);
        // The name, its terminator and the list's final terminator must all fit.
        if (name.size() + 2 > *length - used)
            return -1;
        std::memcpy(buffer + used, name.data(), name.size());
        used += name.size() + 1;
    }
    return 0;
}

LegacyAdapterBlock* LegacyLibrary::openAdapter(const char* key, const char* name) {
    if (!name)
        return nullptr;
    auto* block = new (std::nothrow) LegacyAdapterBlock{};
    if (!block)
        return nullptr;
    CopyText(block->name, sizeof(block->name), name);
    uint32_t rcvBuf = 0;
    if (ReadMachineDword(key, "RcvBuf", &rcvBuf) != win::ERROR_SUCCESS) {
        delete block;
        return nullptr;
    }
    const auto rcvBuf16 = static_cast<uint16_t>(std::min<uint32_t>(rcvBuf, 0xFFFF));
    snare::DriverOpenRequest request{};
    request.adapterName = name;
    request.rcvBuf = rcvBuf16;
    request.rcvBufAgain = rcvBuf16;
    request.stationAddress = block->macAddress;
    request.linkSpeed = &block->linkSpeed;
    if (!send(family_.codes->openAdapter, &request, sizeof(request))) {
        delete block;
        return nullptr;
    }
    blocks_.add(block);
    return block;
}

void LegacyLibrary::closeAdapter(LegacyAdapterBlock* block) {
    if (!block || !blocks_.retire(block))
        return;
    send(family_.codes->closeAdapter, nullptr, 0);
    delete block;
}

int LegacyLibrary::getDriverVersion(uint32_t* major, uint32_t* minor) {
    if (!major || !minor)
        return 0;
    uint32_t driverMajor = 0, driverMinor = 0;
    snare::DriverVersionRequest request{&driverMajor, &driverMinor};
    if (!send(family_.codes->getVersion, &request, sizeof(request)))
        return 0;
    *major = driverMajor & 0xFFFF;
    *minor = driverMinor & 0xFFFF;
    return 1;
}

int LegacyLibrary::getAdapterInfo(LegacyAdapterBlock* block, char* description, uint8_t* mac,
                                  uint32_t* linkSpeed) {
    auto use = blocks_.use(block);
    if (!use || !description || !mac || !linkSpeed)
        return 0;
    const auto name = TextIn(block->name, kTextSize);
    for (size_t index = 0; index < adapterCount_; ++index) {
        if (TextIn(table_[index].name, kTextSize) != name)
            continue;
        CopyText(description, kTextSize, table_[index].display);
        std::memcpy(mac, block->macAddress, 6);
        *linkSpeed = block->linkSpeed;
        return 1;
    }
    return 0;
}

int LegacyLibrary::read(LegacyAdapterBlock* block, void* buffer, uint32_t size, uint32_t* got) {
    auto use = blocks_.use(block);
    if (!use || !buffer || !got)
        return 0;
    const auto size16 = static_cast<uint16_t>(std::min(size, kMaxRequestSize));
    uint32_t length = 0;
    snare::DriverReadRequest request{buffer, size16, &length};
    if (!send(family_.codes->read, &request, sizeof(request)))
        return 0;
    const uint32_t received = length & 0xFFFF;
    // A length beyond the buffer, or one too short to hold a time stamp, is no record.
    if (received > size16 || (received > 0 && received < kStampSize))
        return 0;
    *got = received;
    if (received)
        RebaseDayStamp(buffer, dayDelta_);
    return 1;
}

int LegacyLibrary::write(LegacyAdapterBlock* block, const void* frame, uint32_t length,
                         uint32_t* sent) {
    auto use = blocks_.use(block);
    if (!use || !frame || !sent || length > kMaxRequestSize)
        return 0;
    snare::DriverWriteRequest request{static_cast<uint16_t>(length), frame};
    if (!send(family_.codes->write, &request, sizeof(request)))
        return 0;
    *sent = length;
    return 1;
}

int LegacyLibrary::getLog(LegacyAdapterBlock* block, DriverLog* log) {
    auto use = blocks_.use(block);
    if (!use || !log)
        return 0;
    snare::DriverLogRequest request{reinterpret_cast<uint32_t*>(log)};
    return send(family_.codes->getLog, &request, sizeof(request)) ? 1 : 0;
}

int LegacyLibrary::resetLog(LegacyAdapterBlock* block) {
    auto use = blocks_.use(block);
    if (!use)
        return 0;
    return send(family_.codes->resetLog, nullptr, 0) ? 1 : 0;
}

}  // namespace capture
