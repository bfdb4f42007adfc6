#include "frontends/legacy_session.h"

#include <cstring>
#include <string_view>

#include "core/faults.h"
#include "core/machine.h"
#include "drivers_core/adapter_names.h"
#include "drivers_core/driver_version.h"
#include "win/error.h"

namespace drivers {

namespace {

constexpr size_t kMaxAdapterName = 256;

template <typename Record>
bool TakeRequest(const void* buffer, win::DWORD size, Record* record) {
    if (!buffer || size < sizeof(Record))
        return false;
    std::memcpy(record, buffer, sizeof(Record));
    return true;
}

}  // namespace

LegacySession::~LegacySession() {
    closeAdapter();
}

std::shared_ptr<Binding> LegacySession::binding() const {
    std::lock_guard lock(mutex_);
    return binding_;
}

void LegacySession::handleClosed() {
    closeAdapter();
}

win::DWORD LegacySession::control(win::DWORD controlCode, void* buffer, win::DWORD inSize,
                                  win::DWORD, win::DWORD* returned) {
    *returned = 0;
    const auto& codes = kind_.codes;
    Request request;
    if (controlCode == codes.getVersion)
        request = Request::GetVersion;
    else if (controlCode == codes.openAdapter)
        request = Request::OpenAdapter;
    else if (controlCode == codes.closeAdapter)
        request = Request::CloseAdapter;
    else if (controlCode == codes.read)
        request = Request::Read;
    else if (controlCode == codes.write)
        request = Request::Write;
    else if (controlCode == codes.getLog)
        request = Request::GetLog;
    else if (controlCode == codes.resetLog)
        request = Request::ResetLog;
    else
        return win::ERROR_INVALID_FUNCTION;

    win::DWORD error = win::ERROR_SUCCESS;
    if (TakeRequestFailure(request, &error))
        return error;
    switch (request) {
        case Request::GetVersion:
            return getVersion(buffer, inSize);
        case Request::OpenAdapter:
            return openAdapter(buffer, inSize);
        case Request::CloseAdapter:
            return closeAdapter();
        case Request::Read:
            return readRecord(buffer, inSize);
        case Request::Write:
            return writeFrame(buffer, inSize);
        case Request::GetLog:
            return getLog(buffer, inSize);
        default:
            return resetLog();
    }
}

win::DWORD LegacySession::getVersion(const void* buffer, win::DWORD size) {
    snare::DriverVersionRequest request{};
    if (!TakeRequest(buffer, size, &request) || !request.major || !request.minor)
        return win::ERROR_INVALID_PARAMETER;
    const DriverVersion version = CurrentDriverVersion();
    *request.major = version.major;
    *request.minor = version.minor;
    return win::ERROR_SUCCESS;
}

win::DWORD LegacySession::openAdapter(const void* buffer, win::DWORD size) {
    snare::DriverOpenRequest request{};
    if (!TakeRequest(buffer, size, &request) || !request.adapterName || !request.stationAddress ||
        !request.linkSpeed)
        return win::ERROR_INVALID_PARAMETER;
    const std::string_view name(request.adapterName, strnlen(request.adapterName, kMaxAdapterName));
    auto adapter = Machine::Instance().find(kind_.family, name);
    if (!adapter)
        return win::ERROR_FILE_NOT_FOUND;

    closeAdapter();
    auto port = adapter->open(request.rcvBuf);
    if (!port)
        return win::ERROR_GEN_FAILURE;
    const StationAddress address = adapter->stationAddress();
    uint8_t station[8] = {};
    std::memcpy(station, address.data(), address.size());
    std::memcpy(request.stationAddress, station, sizeof(station));
    *request.linkSpeed = adapter->linkSpeed();
    auto binding = std::make_shared<Binding>(std::move(adapter), std::move(port));
    std::lock_guard lock(mutex_);
    binding_ = std::move(binding);
    return win::ERROR_SUCCESS;
}

win::DWORD LegacySession::closeAdapter() {
    std::shared_ptr<Binding> binding;
    {
        std::lock_guard lock(mutex_);
        binding = std::move(binding_);
    }
    if (binding)
        binding->close();
    return win::ERROR_SUCCESS;
}

win::DWORD LegacySession::readRecord(const void* buffer, win::DWORD size) {
    snare::DriverReadRequest request{};
    if (!TakeRequest(buffer, size, &request) || !request.length)
        return win::ERROR_INVALID_PARAMETER;
    auto open = binding();
    if (!open)
        return win::ERROR_NOT_READY;
    size_t length = 0;
    const win::DWORD error = open->readRecord(static_cast<uint8_t*>(request.buffer), request.size,
                                              kind_.stampForm, &length);
    if (error == win::ERROR_SUCCESS)
        *request.length = ReportedReadLength(static_cast<uint32_t>(length));
    return error;
}

win::DWORD LegacySession::writeFrame(const void* buffer, win::DWORD size) {
    snare::DriverWriteRequest request{};
    if (!TakeRequest(buffer, size, &request) || !request.frame)
        return win::ERROR_INVALID_PARAMETER;
    auto open = binding();
    if (!open)
        return win::ERROR_NOT_READY;
    return open->write({static_cast<const uint8_t*>(request.frame), request.length});
}

win::DWORD LegacySession::getLog(const void* buffer, win::DWORD size) {
    snare::DriverLogRequest request{};
    if (!TakeRequest(buffer, size, &request) || !request.log)
        return win::ERROR_INVALID_PARAMETER;
    auto open = binding();
    if (!open)
        return win::ERROR_NOT_READY;
    return open->log(request.log, snare::kDriverLogWords);
}

win::DWORD LegacySession::resetLog() {
    auto open = binding();
    if (!open)
        return win::ERROR_NOT_READY;
    return open->resetLog();
}

std::shared_ptr<win::DeviceFile> LegacyDevice::open(win::DWORD, win::DWORD, win::DWORD, win::DWORD,
                                                    win::DWORD* error) {
    if (TakeRequestFailure(Request::OpenDevice, error))
        return nullptr;
    return std::make_shared<LegacySession>(kind_);
}

}  // namespace drivers
