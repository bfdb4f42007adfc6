#include "oid_request.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "drivers/snare_ioctl.h"
#include "win/device_io.h"

namespace grab2k {

namespace {

constexpr size_t kRecordSlack = 11;

}  // namespace

bool SendOidRecord(win::HANDLE device, uint32_t controlCode, uint8_t* record, bool* allocated) {
    *allocated = false;
    uint32_t length = 0;
    std::memcpy(&length, record + 4, sizeof(length));
    if (length > kMaxOidData)
        return false;
    const size_t held = snare::kOidHeaderSize + length;
    const size_t size = length + kRecordSlack;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size]());
    if (!buffer)
        return false;
    *allocated = true;
    std::memcpy(buffer.get(), record, held);
    win::DWORD returned = 0;
    if (!win::DeviceIoControl(device, controlCode, buffer.get(), static_cast<win::DWORD>(size),
                              buffer.get(), static_cast<win::DWORD>(size), &returned, nullptr))
        return false;
    std::memcpy(record, buffer.get(), held);
    return true;
}

bool SendOidRequest(win::HANDLE device, uint32_t controlCode, uint32_t oid, std::span<uint8_t> data,
                    bool* allocated) {
    std::vector<uint8_t> record(snare::kOidHeaderSize + data.size());
    const auto length = static_cast<uint32_t>(data.size());
    std::memcpy(record.data(), &oid, sizeof(oid));
    std::memcpy(record.data() + 4, &length, sizeof(length));
    if (!data.empty())
        std::memcpy(record.data() + snare::kOidHeaderSize, data.data(), data.size());
    if (!SendOidRecord(device, controlCode, record.data(), allocated))
        return false;
    if (!data.empty())
        std::memcpy(data.data(), record.data() + snare::kOidHeaderSize, data.size());
    return true;
}

}  // namespace grab2k
