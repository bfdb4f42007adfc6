#include "grab2k_state.h"
#include "win/error.h"
#include "win/services.h"
#include "win/system.h"

namespace grab2k {

namespace {

constexpr int kStatusPolls = 10;

// After a start, waits while the service reports that it is starting.
void WaitUntilRunning(win::SC_HANDLE service) {
    for (int poll = 0; poll < kStatusPolls; ++poll) {
        win::SERVICE_STATUS status{};
        if (!win::QueryServiceStatus(service, &status))
            return;
        if (status.dwCurrentState == win::SERVICE_RUNNING) {
            win::Sleep(500);
            return;
        }
        if (status.dwCurrentState != win::SERVICE_START_PENDING)
            return;
        win::Sleep(2000);
    }
}

}  // namespace

int StartDriverService() {
    const win::SC_HANDLE manager = win::OpenSCManager(nullptr, nullptr, win::SC_MANAGER_ALL_ACCESS);
    if (!manager)
        return 0;
    const win::SC_HANDLE service = win::OpenService(manager, kControlDeviceName,
                                                    win::SERVICE_START | win::SERVICE_QUERY_STATUS);
    if (!service) {
        win::CloseServiceHandle(manager);
        return 0;
    }
    int result = 0;
    if (win::StartService(service, 0, nullptr)) {
        WaitUntilRunning(service);
        result = 1;
    } else if (win::GetLastError() == win::ERROR_SERVICE_ALREADY_RUNNING) {
        result = 1;
    }
    win::CloseServiceHandle(service);
    win::CloseServiceHandle(manager);
    return result;
}

}  // namespace grab2k
