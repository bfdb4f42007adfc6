#include "win/services.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "win/error.h"
#include "win/path.h"
#include "win/registry.h"
#include "win/system.h"

namespace win {

namespace {

constexpr char kServicesKey[] = "SYSTEM\\CurrentControlSet\\Services";
// Manager rights beyond connecting, enumerating and querying change the database.
constexpr DWORD kManagerReadRights =
    SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE | 0x0010 | READ_CONTROL;

std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

class Manager : public KernelObject {
  public:
    explicit Manager(DWORD access) : access(access) {}
    DWORD access;
};

class Service : public KernelObject {
  public:
    Service(std::string name, DWORD access) : name(std::move(name)), access(access) {}
    std::string name;
    DWORD access;
};

struct DriverTable {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<KernelDriver>> drivers;
};

DriverTable& Drivers() {
    static DriverTable table;
    return table;
}

std::shared_ptr<KernelDriver> FindDriver(const std::string& imageName) {
    auto& table = Drivers();
    std::lock_guard lock(table.mutex);
    auto it = table.drivers.find(Lowercase(imageName));
    return it == table.drivers.end() ? nullptr : it->second;
}

template <typename T>
T* Fail(DWORD error) {
    SetLastError(error);
    return nullptr;
}

BOOL FailBool(DWORD error) {
    SetLastError(error);
    return FALSE;
}

bool IsNtPlatform() {
    OSVERSIONINFO info{};
    info.dwOSVersionInfoSize = sizeof(info);
    return GetVersionEx(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

bool ValidServiceName(const char* name) {
    if (!name || !*name)
        return false;
    const std::string_view text(name);
    return text.size() < 256 && text.find_first_of("\\/") == std::string_view::npos;
}

std::string ServiceKey(const std::string& name) {
    return std::string(kServicesKey) + "\\" + name;
}

// What the database holds of one service.
struct ServiceConfig {
    DWORD type = 0;
    DWORD start = 0;
    std::string imagePath;
};

class Key {
  public:
    ~Key() {
        if (key_)
            RegCloseKey(key_);
    }
    HKEY* out() { return &key_; }
    HKEY get() const { return key_; }

  private:
    HKEY key_ = nullptr;
};

bool ReadNumber(HKEY key, const char* name, DWORD* value) {
    DWORD type = 0, size = sizeof(*value);
    return RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) ==
               ERROR_SUCCESS &&
           type == REG_DWORD;
}

bool ReadText(HKEY key, const char* name, std::string* value) {
    char text[1024] = {};
    DWORD size = sizeof(text) - 1;
    if (RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size) !=
        ERROR_SUCCESS)
        return false;
    *value = text;
    return true;
}

// The service's entry, when the database has one (a key with a Type).
bool ReadConfig(const std::string& name, ServiceConfig* config) {
    Key key;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, ServiceKey(name).c_str(), 0, KEY_READ, key.out()) !=
        ERROR_SUCCESS)
        return false;
    if (!ReadNumber(key.get(), "Type", &config->type))
        return false;
    ReadNumber(key.get(), "Start", &config->start);
    ReadText(key.get(), "ImagePath", &config->imagePath);
    return true;
}

void SetNumber(HKEY key, const char* name, DWORD value) {
    RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

void SetText(HKEY key, const char* name, const char* value, DWORD type = REG_SZ) {
    RegSetValueEx(key, name, 0, type, reinterpret_cast<const BYTE*>(value),
                  static_cast<DWORD>(std::string_view(value).size() + 1));
}

// A relative image path lies below the Windows directory, the system directory's parent.
std::filesystem::path ResolveImage(const std::string& imagePath) {
    std::filesystem::path path = NativePath(imagePath);
    if (path.is_absolute())
        return path;
    char system[MAX_PATH] = {};
    const UINT length = GetSystemDirectory(system, sizeof(system));
    if (length == 0 || length >= sizeof(system))
        return path;
    return NativePath(system).parent_path() / path;
}

bool IsDriverType(DWORD type) {
    return type == SERVICE_KERNEL_DRIVER || type == SERVICE_FILE_SYSTEM_DRIVER;
}

}  // namespace

KernelDriver::~KernelDriver() = default;

void RegisterKernelDriver(const char* imageName, std::shared_ptr<KernelDriver> driver) {
    if (!imageName || !*imageName)
        return;
    auto& table = Drivers();
    std::lock_guard lock(table.mutex);
    if (driver)
        table.drivers[Lowercase(imageName)] = std::move(driver);
    else
        table.drivers.erase(Lowercase(imageName));
}

SC_HANDLE OpenSCManager(const char* machineName, const char* databaseName, DWORD desiredAccess) {
    if (!IsNtPlatform())
        return Fail<KernelHandleTag>(ERROR_CALL_NOT_IMPLEMENTED);
    if (machineName && *machineName)
        return Fail<KernelHandleTag>(ERROR_INVALID_NAME);
    if (databaseName && *databaseName && std::string_view(databaseName) != "ServicesActive")
        return Fail<KernelHandleTag>(ERROR_DATABASE_DOES_NOT_EXIST);
    if (desiredAccess & ~kManagerReadRights) {
        // Changing the database needs write access to the machine's registry.
        Key key;
        const LONG status =
            RegCreateKeyEx(HKEY_LOCAL_MACHINE, kServicesKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_ALL_ACCESS, nullptr, key.out(), nullptr);
        if (status != ERROR_SUCCESS)
            return Fail<KernelHandleTag>(status == ERROR_ACCESS_DENIED ? ERROR_ACCESS_DENIED
                                                                       : status);
    }
    return AddHandle(std::make_shared<Manager>(desiredAccess));
}

SC_HANDLE CreateService(SC_HANDLE manager, const char* serviceName, const char* displayName,
                        DWORD desiredAccess, DWORD serviceType, DWORD startType, DWORD errorControl,
                        const char* binaryPathName, const char* loadOrderGroup, DWORD* tagId,
                        const char*, const char*, const char*) {
    auto owner = LookupHandleAs<Manager>(manager);
    if (!owner)
        return nullptr;
    if (!(owner->access & SC_MANAGER_CREATE_SERVICE))
        return Fail<KernelHandleTag>(ERROR_ACCESS_DENIED);
    if (!ValidServiceName(serviceName))
        return Fail<KernelHandleTag>(ERROR_INVALID_NAME);
    if (!binaryPathName || !*binaryPathName || startType > SERVICE_DISABLED)
        return Fail<KernelHandleTag>(ERROR_INVALID_PARAMETER);
    ServiceConfig existing;
    if (ReadConfig(serviceName, &existing))
        return Fail<KernelHandleTag>(ERROR_SERVICE_EXISTS);

    Key key;
    const LONG status =
        RegCreateKeyEx(HKEY_LOCAL_MACHINE, ServiceKey(serviceName).c_str(), 0, nullptr,
                       REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key.out(), nullptr);
    if (status != ERROR_SUCCESS)
        return Fail<KernelHandleTag>(status);
    SetNumber(key.get(), "Type", serviceType);
    SetNumber(key.get(), "Start", startType);
    SetNumber(key.get(), "ErrorControl", errorControl);
    SetText(key.get(), "ImagePath", binaryPathName, REG_EXPAND_SZ);
    SetText(key.get(), "DisplayName", displayName && *displayName ? displayName : serviceName);
    if (loadOrderGroup && *loadOrderGroup)
        SetText(key.get(), "Group", loadOrderGroup);
    if (tagId)
        *tagId = 0;
    return AddHandle(std::make_shared<Service>(serviceName, desiredAccess));
}

SC_HANDLE OpenService(SC_HANDLE manager, const char* serviceName, DWORD desiredAccess) {
    if (!LookupHandleAs<Manager>(manager))
        return nullptr;
    if (!ValidServiceName(serviceName))
        return Fail<KernelHandleTag>(ERROR_INVALID_NAME);
    ServiceConfig config;
    if (!ReadConfig(serviceName, &config))
        return Fail<KernelHandleTag>(ERROR_SERVICE_DOES_NOT_EXIST);
    return AddHandle(std::make_shared<Service>(serviceName, desiredAccess));
}

BOOL StartService(SC_HANDLE service, DWORD, const char**) {
    auto opened = LookupHandleAs<Service>(service);
    if (!opened)
        return FALSE;
    if (!(opened->access & SERVICE_START))
        return FailBool(ERROR_ACCESS_DENIED);
    ServiceConfig config;
    if (!ReadConfig(opened->name, &config))
        return FailBool(ERROR_SERVICE_DOES_NOT_EXIST);
    if (config.start == SERVICE_DISABLED)
        return FailBool(ERROR_SERVICE_DISABLED);
    if (!IsDriverType(config.type))
        return FailBool(ERROR_CALL_NOT_IMPLEMENTED);
    const auto image = ResolveImage(config.imagePath);
    std::error_code error;
    if (config.imagePath.empty() || !std::filesystem::is_regular_file(image, error))
        return FailBool(ERROR_FILE_NOT_FOUND);
    auto driver = FindDriver(image.stem().string());
    if (!driver)
        return FailBool(ERROR_BAD_EXE_FORMAT);
    if (driver->state() != SERVICE_STOPPED)
        return FailBool(ERROR_SERVICE_ALREADY_RUNNING);
    const DWORD result = driver->start();
    return result == ERROR_SUCCESS ? TRUE : FailBool(result);
}

BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status) {
    auto opened = LookupHandleAs<Service>(service);
    if (!opened)
        return FALSE;
    if (!status)
        return FailBool(ERROR_INVALID_PARAMETER);
    if (!(opened->access & SERVICE_QUERY_STATUS))
        return FailBool(ERROR_ACCESS_DENIED);
    ServiceConfig config;
    if (!ReadConfig(opened->name, &config))
        return FailBool(ERROR_SERVICE_DOES_NOT_EXIST);
    *status = {};
    status->dwServiceType = config.type;
    status->dwCurrentState = SERVICE_STOPPED;
    if (IsDriverType(config.type)) {
        if (auto driver = FindDriver(ResolveImage(config.imagePath).stem().string()))
            status->dwCurrentState = driver->state();
    }
    return TRUE;
}

BOOL CloseServiceHandle(SC_HANDLE handle) {
    auto object = LookupHandle(handle);
    if (!object)
        return FALSE;
    if (!std::dynamic_pointer_cast<Manager>(object) && !std::dynamic_pointer_cast<Service>(object))
        return FailBool(ERROR_INVALID_HANDLE);
    return CloseHandle(handle);
}

}  // namespace win
