#include "frontends/kernel_drivers.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/machine.h"
#include "drivers_core/adapter_names.h"
#include "frontends/legacy_session.h"
#include "frontends/snare2000.h"
#include "win/error.h"
#include "win/services.h"

namespace drivers {

namespace {

constexpr LegacyDriverKind kSnare95{Family::Windows95, snare::kSnare95Codes,
                                    StampForm::DaysSince1980};
constexpr LegacyDriverKind kSnareNt{Family::WindowsNT4, snare::kSnareNtCodes,
                                    StampForm::AbsoluteDays};

// A kernel driver whose start creates its devices.
class DeviceDriver : public win::KernelDriver {
  public:
    win::DWORD start() override {
        std::lock_guard lock(mutex_);
        if (running_)
            return win::ERROR_SERVICE_ALREADY_RUNNING;
        for (auto& [name, device] : devices()) {
            const win::DWORD error = win::CreateDeviceName(name.c_str(), device);
            if (error != win::ERROR_SUCCESS) {
                removeDevices();
                return error;
            }
            names_.push_back(name);
        }
        running_ = true;
        return win::ERROR_SUCCESS;
    }
    win::DWORD state() const override {
        std::lock_guard lock(mutex_);
        return running_ ? win::SERVICE_RUNNING : win::SERVICE_STOPPED;
    }
    void stop() {
        std::lock_guard lock(mutex_);
        removeDevices();
        running_ = false;
    }

  protected:
    using NamedDevice = std::pair<std::string, std::shared_ptr<win::Device>>;
    virtual std::vector<NamedDevice> devices() = 0;

  private:
    void removeDevices() {
        for (const auto& name : names_)
            win::DeleteDeviceName(name.c_str());
        names_.clear();
    }

    mutable std::mutex mutex_;
    bool running_ = false;
    std::vector<std::string> names_;
};

class SnareNtDriver : public DeviceDriver {
    std::vector<NamedDevice> devices() override {
        return {{"SnareNT", std::make_shared<LegacyDevice>(kSnareNt)}};
    }
};

class Snare2000Driver : public DeviceDriver {
    std::vector<NamedDevice> devices() override {
        std::vector<NamedDevice> all{{"Snare2000", std::make_shared<ProtocolControlDevice>()}};
        const auto adapters = Machine::Instance().adapters();
        const auto instances = Machine::Instance().instances();
        for (size_t index = 0; index < adapters.size() && index < instances.size(); ++index)
            all.emplace_back(ProtocolDeviceName(instances[index]),
                             std::make_shared<ProtocolAdapterDevice>(adapters[index]));
        return all;
    }
};

std::shared_ptr<SnareNtDriver>& SnareNt() {
    static auto driver = std::make_shared<SnareNtDriver>();
    return driver;
}

std::shared_ptr<Snare2000Driver>& Snare2000() {
    static auto driver = std::make_shared<Snare2000Driver>();
    return driver;
}

}  // namespace

void RegisterDrivers() {
    win::RegisterVxd("Snare95", std::make_shared<LegacyDevice>(kSnare95));
    win::RegisterKernelDriver("SnareNT", SnareNt());
    win::RegisterKernelDriver("snare2000", Snare2000());
}

void StopDrivers() {
    SnareNt()->stop();
    Snare2000()->stop();
}

}  // namespace drivers
