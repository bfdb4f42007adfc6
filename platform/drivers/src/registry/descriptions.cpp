#include "registry/descriptions.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "drivers_core/adapter_names.h"
#include "drivers_core/system_paths.h"
#include "registry/registry_writer.h"
#include "win/file_access.h"
#include "win/services.h"

namespace drivers {

namespace {

constexpr char kEnumNetKey[] = "Enum\\Root\\Net";
constexpr char kClassKey[] = "System\\CurrentControlSet\\Services\\Class";
constexpr char kNt4Prefix[] = "SimNet";

std::string ServiceKey(const std::string& name) {
    return std::string(kServicesKey) + "\\" + name;
}

using Adapters = std::vector<std::shared_ptr<Adapter>>;
using Instances = std::vector<size_t>;

void DescribeWindows95(const Adapters& adapters, const Instances& instances) {
    DeleteKeyTree(kEnumNetKey);
    const std::string classNet = std::string(kClassKey) + "\\Net";
    DeleteKeyTree(classNet);
    RegistryWriter classKey(kClassKey, false);
    for (size_t index = 0; index < adapters.size(); ++index) {
        const std::string instance = ClassInstanceName(instances[index]);
        const std::string description = adapters[index]->description();
        const std::string enumKey = std::string(kEnumNetKey) + "\\" + instance;
        {
            RegistryWriter device(enumKey, true);
            device.setText("Class", "Net");
            device.setText("DeviceDesc", description);
            device.setText("Driver", "Net\\" + instance);
        }
        RegistryWriter(enumKey + "\\Bindings", true).setText(("MSTCP\\" + instance).c_str(), "");
        RegistryWriter driver(classNet + "\\" + instance, true);
        driver.setText("DriverDesc", description);
        driver.setText("DeviceVxDs", "simnet.vxd");
    }
}

void DescribeWindowsNt4(const Adapters& adapters, const Instances& instances) {
    for (const auto& name : SubkeyNames(kServicesKey))
        if (name.rfind(kNt4Prefix, 0) == 0)
            DeleteKeyTree(ServiceKey(name));
    for (size_t index = 0; index < adapters.size(); ++index) {
        const std::string key = ServiceKey(Nt4ServiceName(instances[index]));
        {
            RegistryWriter service(key, true);
            service.setNumber("Type", win::SERVICE_KERNEL_DRIVER);
            service.setNumber("Start", win::SERVICE_DEMAND_START);
            service.setNumber("ErrorControl", win::SERVICE_ERROR_NORMAL);
            service.setText("Group", "NDIS");
            service.setText("DisplayName", adapters[index]->description());
        }
        RegistryWriter(key + "\\Linkage", true)
            .setMultiText("Export", {InstanceAdapterName(Family::WindowsNT4, instances[index])});
    }
}

void DescribeWindows2000(const Instances& instances) {
    const std::string linkage = std::string(kProtocolServiceKey) + "\\Linkage";
    DeleteKeyTree(linkage);
    std::vector<std::string> exports;
    for (const size_t instance : instances)
        exports.push_back(InstanceAdapterName(Family::Windows2000, instance));
    RegistryWriter(linkage, true).setMultiText("Export", exports);
}

// Made only where none is, in the folder its walk reached: never through a link. 0 or an errno.
int WriteDriverFile(const std::filesystem::path& file) {
    std::error_code madeError;
    std::filesystem::create_directories(file.parent_path(), madeError);
    win::FolderHandle folder;
    std::string name;
    if (const int walkError = win::OpenFolderOf(file, folder, name))
        return madeError ? madeError.value() : walkError;
    const int fd = ::openat(folder.fd(), name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? 0 : errno;
    static constexpr char kText[] = "snare2000 packet capture protocol driver\n";
    [[maybe_unused]] const ssize_t written = ::write(fd, kText, sizeof kText - 1);
    ::close(fd);
    return 0;
}

// Without the file the Windows 2000 family's library finds no driver installed; most often the
// system folder lies in an installation that is not the user's.
void SayDriverFileMissing(const std::filesystem::path& file, int error) {
    std::fprintf(stderr,
                 "drivers: %s cannot be made (%s); tarnwick-setup, run without a folder, keeps "
                 "the data of an installation that is not yours in a folder of your own\n",
                 file.c_str(), std::strerror(error));
}

}  // namespace

void InstallProtocolDriver() {
    const std::string driverFile = SystemDirectory() + "\\drivers\\snare2000.sys";
    {
        RegistryWriter service(kProtocolServiceKey, false);
        if (!service.hasValue("Type")) {
            service.setNumber("Type", win::SERVICE_KERNEL_DRIVER);
            service.setNumber("Start", win::SERVICE_DEMAND_START);
            service.setNumber("ErrorControl", win::SERVICE_ERROR_NORMAL);
            service.setText("Group", "PNP_TDI");
            service.setText("DisplayName", "snare2000");
        }
        // The system folder lies in InstallDir, which a later setup may move.
        service.setText("ImagePath", driverFile, win::REG_EXPAND_SZ);
    }
    RegistryWriter parameters(std::string(kProtocolServiceKey) + "\\Parameters", false);
    if (!parameters.hasValue("RcvBuf"))
        parameters.setNumber("RcvBuf", kDefaultRcvBuf);
    if (SystemDirectory().empty())
        return;
    const std::filesystem::path file = NativePath(driverFile);
    if (const int error = WriteDriverFile(file))
        SayDriverFileMissing(file, error);
}

void DescribeAdapters(const Adapters& adapters, const Instances& instances) {
    if (adapters.size() != instances.size())
        return;
    DescribeWindows95(adapters, instances);
    DescribeWindowsNt4(adapters, instances);
    DescribeWindows2000(instances);
}

}  // namespace drivers
