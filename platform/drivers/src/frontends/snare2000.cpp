#include "frontends/snare2000.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "core/faults.h"
#include "core/machine.h"
#include "drivers/snare_ioctl.h"
#include "drivers_core/driver_version.h"
#include "framebytes/reader.h"
#include "registry/descriptions.h"
#include "win/error.h"
#include "win/registry.h"
#include "win/sync.h"

namespace drivers {

namespace {

// The packet scheduler's miniport name that the Japanese system appends to an adapter.
constexpr char16_t kSchedulerSuffix[] =
    u" - \u30D1\u30B1\u30C3\u30C8 \u30B9\u30B1\u30B8\u30E5"
    u"\u30FC\u30E9 \u30DF\u30CB\u30DD\u30FC\u30C8";

void StoreLe32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

uint32_t ProtocolReceiveBufferSetting() {
    const std::string key = std::string(kProtocolServiceKey) + "\\Parameters";
    win::HKEY parameters = nullptr;
    uint32_t value = kDefaultRcvBuf;
    if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, key.c_str(), 0, win::KEY_READ, &parameters) !=
        win::ERROR_SUCCESS)
        return value;
    win::DWORD type = 0, size = sizeof(value);
    uint32_t stored = 0;
    if (win::RegQueryValueEx(parameters, "RcvBuf", nullptr, &type,
                             reinterpret_cast<win::BYTE*>(&stored), &size) == win::ERROR_SUCCESS &&
        type == win::REG_DWORD && size == sizeof(stored) && stored)
        value = stored;
    win::RegCloseKey(parameters);
    return value;
}

win::DWORD ProtocolControlFile::control(win::DWORD controlCode, void* buffer, win::DWORD,
                                        win::DWORD outSize, win::DWORD* returned) {
    *returned = 0;
    if (controlCode != snare::PROT_IOCTL_BINDING_STATE)
        return win::ERROR_INVALID_FUNCTION;
    win::DWORD error = win::ERROR_SUCCESS;
    if (TakeRequestFailure(Request::BindingState, &error))
        return error;
    if (outSize < 4)
        return win::ERROR_INSUFFICIENT_BUFFER;
    const auto answered = std::min<win::DWORD>(outSize, snare::kBindingStateSize);
    std::memset(buffer, 0, answered);
    StoreLe32(static_cast<uint8_t*>(buffer),
              static_cast<uint32_t>(Machine::Instance().adapterCount()));
    *returned = answered;
    return win::ERROR_SUCCESS;
}

std::shared_ptr<win::DeviceFile> ProtocolControlDevice::open(win::DWORD, win::DWORD, win::DWORD,
                                                             win::DWORD, win::DWORD* error) {
    if (TakeRequestFailure(Request::OpenDevice, error))
        return nullptr;
    return std::make_shared<ProtocolControlFile>();
}

std::shared_ptr<win::DeviceFile> ProtocolAdapterDevice::open(win::DWORD, win::DWORD, win::DWORD,
                                                             win::DWORD, win::DWORD* error) {
    if (TakeRequestFailure(Request::OpenDevice, error))
        return nullptr;
    auto port = adapter_->open(ProtocolReceiveBufferSetting());
    if (!port) {
        *error = win::ERROR_GEN_FAILURE;
        return nullptr;
    }
    return std::make_shared<ProtocolAdapterFile>(
        std::make_shared<Binding>(adapter_, std::move(port)));
}

ProtocolAdapterFile::~ProtocolAdapterFile() {
    binding_->close();
}

void ProtocolAdapterFile::handleClosed() {
    binding_->close();
}

win::DWORD ProtocolAdapterFile::read(void* buffer, win::DWORD size, win::DWORD* read) {
    *read = 0;
    win::DWORD error = win::ERROR_SUCCESS;
    if (TakeRequestFailure(Request::Read, &error))
        return error;
    size_t length = 0;
    error =
        binding_->readRecord(static_cast<uint8_t*>(buffer), size, StampForm::AbsoluteDays, &length);
    if (error == win::ERROR_SUCCESS)
        *read = ReportedReadLength(static_cast<win::DWORD>(length));
    return error;
}

win::DWORD ProtocolAdapterFile::waitInput(int wakeFd, win::DWORD milliseconds) {
    const int timeout = static_cast<int>(std::min<win::DWORD>(milliseconds, INT_MAX));
    switch (binding_->waitForFrames(wakeFd, timeout)) {
        case FrameWait::Ready:
            return win::WAIT_OBJECT_0;
        case FrameWait::TimedOut:
            return win::WAIT_TIMEOUT;
        default:
            return win::WAIT_FAILED;
    }
}

win::DWORD ProtocolAdapterFile::write(const void* buffer, win::DWORD size, win::DWORD* written) {
    *written = 0;
    win::DWORD error = win::ERROR_SUCCESS;
    if (TakeRequestFailure(Request::Write, &error))
        return error;
    error = binding_->write({static_cast<const uint8_t*>(buffer), size});
    if (error == win::ERROR_SUCCESS)
        *written = size;
    return error;
}

win::DWORD ProtocolAdapterFile::control(win::DWORD controlCode, void* buffer, win::DWORD inSize,
                                        win::DWORD outSize, win::DWORD* returned) {
    *returned = 0;
    win::DWORD error = win::ERROR_SUCCESS;
    auto* bytes = static_cast<uint8_t*>(buffer);
    switch (controlCode) {
        case snare::PROT_IOCTL_GET_VERSION: {
            if (TakeRequestFailure(Request::GetVersion, &error))
                return error;
            if (outSize < 8)
                return win::ERROR_INSUFFICIENT_BUFFER;
            const DriverVersion version = CurrentDriverVersion();
            StoreLe32(bytes, version.major);
            StoreLe32(bytes + 4, version.minor);
            *returned = 8;
            return win::ERROR_SUCCESS;
        }
        case snare::PROT_IOCTL_GET_DESCRIPTION:
            if (TakeRequestFailure(Request::GetDescription, &error))
                return error;
            return description(buffer, outSize, returned);
        case snare::PROT_IOCTL_OID_SET:
            if (TakeRequestFailure(Request::OidSet, &error))
                return error;
            return oidRequest(true, buffer, inSize, outSize, returned);
        case snare::PROT_IOCTL_OID_QUERY:
            if (TakeRequestFailure(Request::OidQuery, &error))
                return error;
            return oidRequest(false, buffer, inSize, outSize, returned);
        case snare::PROT_IOCTL_GET_LOG: {
            if (TakeRequestFailure(Request::GetLog, &error))
                return error;
            constexpr size_t kBytes = snare::kProtocolLogWords * 4;
            if (outSize < kBytes)
                return win::ERROR_INSUFFICIENT_BUFFER;
            uint32_t words[snare::kProtocolLogWords];
            error = binding_->log(words, snare::kProtocolLogWords);
            if (error != win::ERROR_SUCCESS)
                return error;
            for (size_t i = 0; i < snare::kProtocolLogWords; ++i)
                StoreLe32(bytes + 4 * i, words[i]);
            *returned = kBytes;
            return win::ERROR_SUCCESS;
        }
        case snare::PROT_IOCTL_RESET_LOG:
            if (TakeRequestFailure(Request::ResetLog, &error))
                return error;
            return binding_->resetLog();
        default:
            return win::ERROR_INVALID_FUNCTION;
    }
}

win::DWORD ProtocolAdapterFile::description(void* buffer, win::DWORD outSize,
                                            win::DWORD* returned) {
    if (outSize < snare::kDescriptionSize)
        return win::ERROR_INSUFFICIENT_BUFFER;
    std::u16string text;
    for (unsigned char c : binding_->adapter().description())
        text.push_back(c);
    text += kSchedulerSuffix;
    constexpr size_t kMaxUnits = snare::kDescriptionSize / 2 - 1;
    if (text.size() > kMaxUnits)
        text.resize(kMaxUnits);
    auto* bytes = static_cast<uint8_t*>(buffer);
    std::memset(bytes, 0, snare::kDescriptionSize);
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(text[i]);
        bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    *returned = snare::kDescriptionSize;
    return win::ERROR_SUCCESS;
}

win::DWORD ProtocolAdapterFile::oidRequest(bool set, void* buffer, win::DWORD inSize,
                                           win::DWORD outSize, win::DWORD* returned) {
    tw::FrameView request(static_cast<const uint8_t*>(buffer), inSize);
    const auto oid = request.le32(0);
    const auto length = request.le32(4);
    if (!oid || !length || !request.has(snare::kOidHeaderSize, *length))
        return win::ERROR_INVALID_PARAMETER;
    auto* data = static_cast<uint8_t*>(buffer) + snare::kOidHeaderSize;
    const size_t room = outSize > snare::kOidHeaderSize ? outSize - snare::kOidHeaderSize : 0;

    if (set) {
        if (*oid != snare::OID_GEN_CURRENT_PACKET_FILTER)
            return win::ERROR_NOT_SUPPORTED;
        const auto filter = request.le32(snare::kOidHeaderSize);
        if (*length < 4 || !filter)
            return win::ERROR_INVALID_PARAMETER;
        packetFilter_ = *filter;
        *returned = std::min<win::DWORD>(outSize, inSize);
        return win::ERROR_SUCCESS;
    }

    uint8_t answer[8] = {};
    size_t answerSize = 0;
    switch (*oid) {
        case snare::OID_802_3_CURRENT_ADDRESS: {
            const auto address = binding_->adapter().stationAddress();
            std::memcpy(answer, address.data(), address.size());
            answerSize = address.size();
            break;
        }
        case snare::OID_GEN_LINK_SPEED:
            StoreLe32(answer, binding_->adapter().linkSpeed());
            answerSize = 4;
            break;
        case snare::OID_GEN_CURRENT_PACKET_FILTER:
            StoreLe32(answer, packetFilter_);
            answerSize = 4;
            break;
        default:
            return win::ERROR_NOT_SUPPORTED;
    }
    if (*length < answerSize || room < answerSize)
        return win::ERROR_INSUFFICIENT_BUFFER;
    std::memcpy(data, answer, answerSize);
    StoreLe32(static_cast<uint8_t*>(buffer) + 4, static_cast<uint32_t>(answerSize));
    *returned = static_cast<win::DWORD>(snare::kOidHeaderSize + answerSize);
    return win::ERROR_SUCCESS;
}

}  // namespace drivers
