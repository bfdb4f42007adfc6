#include "drivers_core/interface_facts.h"

#include <linux/ethtool.h>
#include <linux/if_packet.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "drivers_core/unique_fd.h"
#include "win/packet_sockets.h"

namespace drivers {

namespace {

constexpr uint32_t kUnitsPerMegabit = 10000;
constexpr uint32_t kFastestCounted = 0xFFFFFFFE;

std::atomic<size_t> listings{0};

struct NameIndexList {
    void operator()(struct if_nameindex* list) const { if_freenameindex(list); }
};

ifreq Request(const std::string& name) {
    ifreq request{};
    std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
    return request;
}

bool Ethtool(int control, const std::string& name, void* command) {
    ifreq request = Request(name);
    request.ifr_data = static_cast<char*>(command);
    return ioctl(control, SIOCETHTOOL, &request) == 0;
}

std::string BoundedText(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

// The socket given, else one of the call's own.
class Control {
  public:
    explicit Control(int given)
        : own_(given >= 0 ? -1 : socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)),
          fd_(given >= 0 ? given : own_.get()) {}
    int get() const { return fd_; }

  private:
    UniqueFd own_;
    int fd_;
};

bool Chosen(const InterfaceChoice& choice, const std::string& name) {
    return !choice || std::find(choice->begin(), choice->end(), name) != choice->end();
}

// Fills what the kernel tells; false when the interface is not one to capture on, with `error`
// saying why.
bool Examine(int control, InterfaceFacts* facts, int* error) {
    ifreq request = Request(facts->name);
    if (ioctl(control, SIOCGIFFLAGS, &request) != 0) {
        *error = errno;
        return false;
    }
    if (!(request.ifr_flags & IFF_UP) || (request.ifr_flags & IFF_LOOPBACK)) {
        *error = request.ifr_flags & IFF_UP ? EAFNOSUPPORT : ENETDOWN;
        return false;
    }
    request = Request(facts->name);
    if (ioctl(control, SIOCGIFHWADDR, &request) != 0) {
        *error = errno;
        return false;
    }
    if (request.ifr_hwaddr.sa_family != ARPHRD_ETHER) {
        *error = EAFNOSUPPORT;
        return false;
    }
    std::memcpy(facts->address.data(), request.ifr_hwaddr.sa_data, facts->address.size());

    ethtool_cmd settings{};
    settings.cmd = ETHTOOL_GSET;
    facts->linkSpeed = Ethtool(control, facts->name, &settings)
                           ? LinkSpeedUnits(ethtool_cmd_speed(&settings))
                           : kNotKept;
    ethtool_drvinfo info{};
    info.cmd = ETHTOOL_GDRVINFO;
    if (Ethtool(control, facts->name, &info))
        facts->description =
            InterfaceDescription(facts->name, BoundedText(info.driver, sizeof(info.driver)),
                                 BoundedText(info.bus_info, sizeof(info.bus_info)));
    else
        facts->description = InterfaceDescription(facts->name, {}, {});
    facts->physical = HasPhysicalDevice(facts->name, facts->index);
    return true;
}

}  // namespace

uint32_t LinkSpeedUnits(uint32_t megabits) {
    if (megabits == 0 || megabits == static_cast<uint32_t>(SPEED_UNKNOWN) || megabits == 0xFFFF)
        return kNotKept;
    if (megabits > kFastestCounted / kUnitsPerMegabit)
        return kFastestCounted;
    return megabits * kUnitsPerMegabit;
}

std::string InterfaceDescription(std::string_view name, std::string_view driver,
                                 std::string_view bus) {
    std::string text(name);
    std::string details(driver);
    if (!bus.empty())
        details += (details.empty() ? "" : ", ") + std::string(bus);
    if (!details.empty())
        text += " (" + details + ")";
    return text;
}

bool HasPhysicalDevice(const std::string& name, int index) {
    const std::filesystem::path entry = std::filesystem::path("/sys/class/net") / name;
    int shownIndex = 0;
    std::ifstream(entry / "ifindex") >> shownIndex;
    std::error_code error;
    return shownIndex == index && std::filesystem::exists(entry / "device", error);
}

bool PacketSocketsAllowed() {
    return win::CanOpenPacketSockets();
}

std::vector<InterfaceFacts> ListInterfaces(const InterfaceChoice& choice, int given) {
    listings.fetch_add(1, std::memory_order_relaxed);
    std::vector<InterfaceFacts> found;
    const Control control(given);
    std::unique_ptr<struct if_nameindex, NameIndexList> list(if_nameindex());
    if (control.get() < 0 || !list)
        return found;
    for (const struct if_nameindex* entry = list.get(); entry->if_index != 0; ++entry) {
        InterfaceFacts facts;
        facts.name = entry->if_name;
        facts.index = static_cast<int>(entry->if_index);
        int error = 0;
        if (Chosen(choice, facts.name) && Examine(control.get(), &facts, &error))
            found.push_back(std::move(facts));
    }
    return found;
}

std::optional<InterfaceFacts> FindInterface(const std::string& name, int* error, int given) {
    *error = ENODEV;
    // A longer name would be cut to another interface's.
    if (name.empty() || name.size() >= IFNAMSIZ)
        return std::nullopt;
    const Control control(given);
    if (control.get() < 0) {
        *error = errno;
        return std::nullopt;
    }
    ifreq request = Request(name);
    if (ioctl(control.get(), SIOCGIFINDEX, &request) != 0) {
        *error = errno;
        return std::nullopt;
    }
    InterfaceFacts facts;
    facts.name = name;
    facts.index = request.ifr_ifindex;
    if (!Examine(control.get(), &facts, error))
        return std::nullopt;
    return facts;
}

size_t InterfaceListings() {
    return listings.load(std::memory_order_relaxed);
}

}  // namespace drivers
