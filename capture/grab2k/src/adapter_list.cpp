#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "capture/common/registry_values.h"
#include "drivers/snare_ioctl.h"
#include "grab2k_state.h"
#include "win/device_io.h"
#include "win/system.h"

namespace grab2k {

namespace {

// The driver's list of bound adapters, "Export" of its linkage key, into the caller's buffer.
// The list must end within the buffer: a value without its final terminators gets them when
// there is room and is refused otherwise. A list that does not fit leaves the size it needs in
// `length`, so that the caller can ask again.
int ReadExport(char* buffer, uint32_t* length) {
    capture::KeyHolder linkage;
    win::LONG status = capture::OpenForReading(win::HKEY_LOCAL_MACHINE, kLinkageKey, &linkage);
    if (status != win::ERROR_SUCCESS)
        return status;
    win::DWORD size = *length;
    status = win::RegQueryValueEx(linkage.get(), "Export", nullptr, nullptr,
                                  reinterpret_cast<win::BYTE*>(buffer), &size);
    if (status == win::ERROR_MORE_DATA)
        *length = size + 2;
    if (status != win::ERROR_SUCCESS)
        return status;
    while (size < 2 || buffer[size - 1] != '\0' || buffer[size - 2] != '\0') {
        if (size >= *length) {
            *length = size + 2;
            return win::ERROR_MORE_DATA;
        }
        buffer[size++] = '\0';
    }
    return win::ERROR_SUCCESS;
}

bool AskBindingState(win::HANDLE control, uint8_t* answer) {
    win::DWORD returned = 0;
    return win::DeviceIoControl(control, snare::PROT_IOCTL_BINDING_STATE, nullptr, 0, answer,
                                snare::kBindingStateSize, &returned, nullptr);
}

// Whether the driver says it is bound to at least one adapter.
bool DriverIsBound() {
    char name[64];
    std::snprintf(name, sizeof(name), "\\\\.\\%s", kControlDeviceName);
    win::UniqueHandle control(win::CreateFile(name, win::GENERIC_READ | win::GENERIC_WRITE, 0,
                                              nullptr, win::OPEN_EXISTING,
                                              win::FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!control)
        return false;
    std::unique_ptr<uint8_t[]> answer(new (std::nothrow) uint8_t[snare::kBindingStateSize]());
    if (!answer)
        return false;
    bool answered = AskBindingState(control.get(), answer.get());
    if (!answered) {
        win::Sleep(500);
        answered = AskBindingState(control.get(), answer.get());
    }
    control.reset();
    uint32_t bound = 0;
    std::memcpy(&bound, answer.get(), sizeof(bound));
    return answered && bound != 0;
}

}  // namespace

int ReadAdapterNames(char* buffer, uint32_t* length) {
    if (!buffer || !length || *length == 0)
        return -1;
    if (!State().legacyList && !DriverIsBound())
        return -1;
    return ReadExport(buffer, length);
}

}  // namespace grab2k
