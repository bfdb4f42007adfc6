#include "adapter_io.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <string_view>

#include "capture/common/text.h"
#include "capture/common/time_stamp.h"
#include "capture/driver_interface.h"
#include "drivers/snare_ioctl.h"
#include "framebytes/ethernet.h"
#include "framebytes/reader.h"
#include "grab2k_state.h"
#include "oid_request.h"
#include "win/device_io.h"
#include "win/sync.h"

namespace grab2k {

namespace {

constexpr std::string_view kDevicePrefix = "\\Device\\";
constexpr std::string_view kOwnDevice = "\\Device\\snare2000";
constexpr uint32_t kStampSize = 8;
constexpr uint32_t kMinFrame = tw::kEthernetMinFrame;
constexpr uint32_t kPaddedOwnRecord = kStampSize + kMinFrame;
constexpr uint32_t kMaxPlainFrame = tw::kEthernetMaxFrame;
constexpr uint32_t kMaxFrame = tw::kEthernetMaxFrameWithFcs;
constexpr uint32_t kCutRecord = kStampSize + kMaxFrame;

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

void Count(uint32_t& counter) {
    std::atomic_ref<uint32_t>(counter).fetch_add(1);
}

uint32_t Load(uint32_t& counter) {
    return std::atomic_ref<uint32_t>(counter).load();
}

}  // namespace

ProtocolAdapterBlock* OpenAdapter(const char* name) {
    if (!name)
        return nullptr;
    const std::string_view adapter(name, strnlen(name, capture::kTextSize));
    // The driver's own device is no adapter; a name without the device prefix names nothing.
    if (EqualNoCase(adapter, kOwnDevice) || adapter.size() <= kDevicePrefix.size())
        return nullptr;
    auto* block = new (std::nothrow) ProtocolAdapterBlock{};
    if (!block)
        return nullptr;
    const std::string path = "\\\\.\\" + std::string(adapter.substr(kDevicePrefix.size()));
    capture::CopyText(block->path, sizeof(block->path), path.c_str());
    block->device = win::CreateFile(block->path, win::GENERIC_READ | win::GENERIC_WRITE, 0, nullptr,
                                    win::OPEN_EXISTING, win::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (block->device == win::INVALID_HANDLE_VALUE) {
        delete block;
        return nullptr;
    }
    bool allocated = false;
    SendOidRequest(block->device, snare::PROT_IOCTL_OID_QUERY, snare::OID_802_3_CURRENT_ADDRESS,
                   {block->ownMac, 6}, &allocated);
    if (allocated) {
        uint8_t filter[4] = {snare::NDIS_PACKET_TYPE_PROMISCUOUS, 0, 0, 0};
        SendOidRequest(block->device, snare::PROT_IOCTL_OID_SET,
                       snare::OID_GEN_CURRENT_PACKET_FILTER, filter, &allocated);
    }
    if (!allocated) {
        win::CloseHandle(block->device);
        delete block;
        return nullptr;
    }
    State().dayDelta = -capture::DayNumberOf1997();
    State().blocks.add(block);
    return block;
}

void CloseAdapter(ProtocolAdapterBlock* block) {
    if (!block || !State().blocks.retire(block))
        return;
    win::CloseHandle(block->device);
    delete block;
}

int GetDriverVersion(ProtocolAdapterBlock* block, uint32_t* major, uint32_t* minor) {
    auto use = State().blocks.use(block);
    if (!use || !major || !minor)
        return 0;
    uint32_t version[2] = {};
    win::DWORD returned = 0;
    if (!win::DeviceIoControl(block->device, snare::PROT_IOCTL_GET_VERSION, nullptr, 0, version,
                              sizeof(version), &returned, nullptr))
        return 0;
    *major = version[0];
    *minor = version[1];
    return 1;
}

int GetAdapterInfo(ProtocolAdapterBlock* block, char* description, uint8_t* mac,
                   uint32_t* linkSpeed) {
    auto use = State().blocks.use(block);
    if (!use || !description || !mac || !linkSpeed)
        return 0;
    uint8_t text[snare::kDescriptionSize] = {};
    win::DWORD returned = 0;
    if (!win::DeviceIoControl(block->device, snare::PROT_IOCTL_GET_DESCRIPTION, nullptr, 0, text,
                              sizeof(text), &returned, nullptr))
        return 0;
    DescriptionText(text, sizeof(text), description, capture::kTextSize);
    bool allocated = false;
    SendOidRequest(block->device, snare::PROT_IOCTL_OID_QUERY, snare::OID_802_3_CURRENT_ADDRESS,
                   {mac, 6}, &allocated);
    if (!allocated)
        return 0;
    uint8_t speed[4] = {};
    std::memcpy(speed, linkSpeed, sizeof(speed));
    if (SendOidRequest(block->device, snare::PROT_IOCTL_OID_QUERY, snare::OID_GEN_LINK_SPEED, speed,
                       &allocated))
        std::memcpy(linkSpeed, speed, sizeof(speed));
    return allocated ? 1 : 0;
}

int ReadAdapter(ProtocolAdapterBlock* block, void* buffer, uint32_t size, uint32_t* got) {
    auto use = State().blocks.use(block);
    if (!use || !buffer || !got)
        return 0;
    win::DWORD length = 0;
    if (!win::ReadFile(block->device, buffer, size, &length, nullptr))
        return 0;
    // A length beyond the buffer, or one too short for a time stamp, is no record.
    if (length > size || (length > 0 && length < kStampSize))
        return 0;
    if (length == 0) {
        *got = 0;
        return 1;
    }
    auto* bytes = static_cast<uint8_t*>(buffer);
    const uint32_t frameLength = length - kStampSize;
    if (frameLength < kMinFrame) {
        tw::FrameView frame(bytes + kStampSize, frameLength);
        uint8_t source[6];
        const bool own = frameLength >= 12 && frame.copy(6, source, sizeof(source)) &&
                         std::memcmp(source, block->ownMac, sizeof(source)) == 0;
        if (own) {
            // The adapter's own short frame, padded as it went on the wire, within the buffer.
            const uint32_t padded = std::min(kPaddedOwnRecord, size);
            if (padded > length)
                std::memset(bytes + length, 0, padded - length);
            length = std::max(length, padded);
        } else {
            Count(block->undersize);
        }
    } else {
        if (frameLength > kMaxPlainFrame)
            Count(block->oversize);
        if (frameLength > kMaxFrame)
            length = kCutRecord;
    }
    capture::RebaseDayStamp(buffer, State().dayDelta);
    *got = length;
    return 1;
}

// The block is not held across the wait: a close goes ahead and ends the wait.
int WaitAdapter(ProtocolAdapterBlock* block, void* stopEvent, uint32_t milliseconds) {
    win::HANDLE device = nullptr;
    if (auto use = State().blocks.use(block))
        device = block->device;
    else
        return DRIVER_WAIT_CANNOT_TELL;
    switch (win::WaitForEventOrInput(static_cast<win::HANDLE>(stopEvent), device, milliseconds)) {
        case win::WAIT_OBJECT_0:
            return DRIVER_WAIT_EVENT;
        case win::WAIT_OBJECT_0 + 1:
            return DRIVER_WAIT_INPUT;
        case win::WAIT_TIMEOUT:
            return DRIVER_WAIT_TIMEOUT;
        default:
            return DRIVER_WAIT_CANNOT_TELL;
    }
}

int WriteAdapter(ProtocolAdapterBlock* block, const void* frame, uint32_t length, uint32_t* sent) {
    auto use = State().blocks.use(block);
    if (!use || !frame)
        return 0;
    win::DWORD written = 0;
    const win::BOOL result = win::WriteFile(block->device, frame, length, &written, nullptr);
    if (sent)
        *sent = written;
    return result ? 1 : 0;
}

int GetLog(ProtocolAdapterBlock* block, DriverLog* log) {
    auto use = State().blocks.use(block);
    if (!use || !log)
        return 0;
    uint32_t words[snare::kProtocolLogWords] = {};
    win::DWORD returned = 0;
    if (!win::DeviceIoControl(block->device, snare::PROT_IOCTL_GET_LOG, nullptr, 0, words,
                              sizeof(words), &returned, nullptr))
        return 0;
    std::memcpy(log, words, sizeof(words));
    log->longPackets = Load(block->oversize);
    log->shortPackets = Load(block->undersize);
    return 1;
}

int ResetLog(ProtocolAdapterBlock* block) {
    auto use = State().blocks.use(block);
    if (!use)
        return 0;
    std::atomic_ref<uint32_t>(block->oversize).store(0);
    std::atomic_ref<uint32_t>(block->undersize).store(0);
    win::DWORD returned = 0;
    return win::DeviceIoControl(block->device, snare::PROT_IOCTL_RESET_LOG, nullptr, 0, nullptr, 0,
                                &returned, nullptr)
               ? 1
               : 0;
}

int OidRequest(ProtocolAdapterBlock* block, uint32_t controlCode, OidRequestRecord* record) {
    auto use = State().blocks.use(block);
    if (!use || !record)
        return 0;
    bool allocated = false;
    return SendOidRecord(block->device, controlCode, reinterpret_cast<uint8_t*>(record), &allocated)
               ? 1
               : 0;
}

}  // namespace grab2k
