#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/startup/app_core.h"
#include "msgbox/msgbox.h"
#include "win/error.h"
#include "win/ui.h"

namespace core {
namespace {

constexpr uint32_t ADAPTER_NAMES_SIZE = 8192;
// The registry keeps no value larger.
constexpr uint32_t ADAPTER_NAMES_LARGEST = 1u << 20;
constexpr int ADAPTER_NAMES_MAX = 1000;
constexpr const char* NOT_PRESENT = " (not present)";
constexpr uint32_t DRIVER_OLDEST = 306;
constexpr uint32_t DRIVER_CURRENT = 400;

constexpr const char* UPDATE_QUESTION =
    "Tarnwick Packet Capture Driver has been updated.\n\nDo you want to install now?";
constexpr const char* RESTART_QUESTION =
    "You must restart your computer to apply the changes.\nDo you want to restart now?";

bool AskYes(const char* text) {
    return win::MessageBox(nullptr, text, "Tarnwick", win::MB_YESNO | win::MB_ICONQUESTION) ==
           win::IDYES;
}

// An adapter opened for probing, closed on every way out.
class ProbedAdapter {
  public:
    ProbedAdapter(const CaptureProcs& lib, const char* name)
        : lib_(lib), handle_(lib.m_pfnDriverOpenAdapter(TARNWICK_PRODUCT_KEY, name)) {}
    ~ProbedAdapter() {
        if (handle_)
            lib_.m_pfnDriverCloseAdapter(handle_);
    }
    ProbedAdapter(const ProbedAdapter&) = delete;
    ProbedAdapter& operator=(const ProbedAdapter&) = delete;
    AdapterHandleBlock* get() const { return handle_; }

  private:
    const CaptureProcs& lib_;
    AdapterHandleBlock* handle_;
};

}  // namespace

// Answers the update questions for one adapter; false when start-up must end.
bool QuendleCore::AskDriverUpdate(int osKind) {
    if (!AskYes(UPDATE_QUESTION))
        return true;
    const int installed = osKind == OS_WINDOWS_2000 ? InstallNt5Driver() : RemoveNt4DriverKeys();
    if (installed != 1)
        return false;
    if (AskYes(RESTART_QUESTION)) {
        RestartSystem();
        return false;
    }
    return true;
}

int QuendleCore::EnumerateAdapters() {
    CaptureEngine& e = m_Engine;
    const CaptureProcs& lib = e.m_CaptureLib;
    std::unique_ptr<char[]> names;
    uint32_t size = ADAPTER_NAMES_SIZE;
    int result = 0;
    // A list that does not fit is asked for again with the size the library needs, while it
    // grows: interfaces may come between two reads.
    for (;;) {
        names.reset(new (std::nothrow) char[size]());
        if (!names) {
            ErrMessage(101);
            return 0;
        }
        uint32_t length = size;
        result = lib.m_pfnDriverGetAdapterNames(names.get(), &length);
        if (result != static_cast<int>(win::ERROR_MORE_DATA) || length <= size ||
            length > ADAPTER_NAMES_LARGEST)
            break;
        size = length;
    }
    if (result != 0) {
        FaitalError(15);
        return 0;
    }
    names[size - 1] = '\0';
    const char* name = names.get();
    const char* end = names.get() + size;
    for (int count = 0; count < ADAPTER_NAMES_MAX && name < end && *name; ++count) {
        const size_t nameLength = std::strlen(name);
        std::unique_ptr<AdapterRecord> record(new (std::nothrow) AdapterRecord());
        if (!record) {
            ErrMessage(101);
            return 0;
        }
        std::strncpy(record->name, name, sizeof record->name - 1);
        name += nameLength + 1;
        ProbedAdapter adapter(lib, record->name);
        if (!adapter.get()) {
            // The selected adapter stays listed while it is away, so that opening it fails with
            // its own message rather than capture starting on another adapter; System Settings
            // shows it by its name.
            if (std::strcmp(record->name, e.m_Settings.Adapter) == 0) {
                const std::string shown = std::string(record->name) + NOT_PRESENT;
                shown.copy(record->description, sizeof record->description - 1);
                e.m_AdapterList.push_back(std::move(record));
            }
            continue;
        }
        lib.m_pfnDriverGetDriverVersion(adapter.get(), &e.m_nDriverMajor, &e.m_nDriverMinor);
        const uint32_t version = e.m_nDriverMajor * 100 + e.m_nDriverMinor;
        if (version < DRIVER_OLDEST) {
            WarningMessage(10);
            return 0;
        }
        const int osKind = GetOsKind();
        if ((osKind == OS_WINDOWS_NT4 || osKind == OS_WINDOWS_2000) && version < DRIVER_CURRENT &&
            !AskDriverUpdate(osKind))
            return 0;
        if (lib.m_pfnDriverGetAdapterInfo(adapter.get(), record->description, record->mac,
                                          &record->linkSpeed) != 1) {
            ErrMessage(11);
            return 0;
        }
        record->description[sizeof record->description - 1] = '\0';
        record->handle = nullptr;
        e.m_AdapterList.push_back(std::move(record));
    }
    return 1;
}

}  // namespace core
