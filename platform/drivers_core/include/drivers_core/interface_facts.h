#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/adapter.h"

// What the kernel says about the network interfaces of this process's network namespace.
namespace drivers {

struct InterfaceFacts {
    std::string name;
    int index = 0;
    StationAddress address{};
    uint32_t linkSpeed = kNotKept;  // units of 100 bit/s
    std::string description;
    // A device lies behind it (a network card). Without one (veth, bridge, tap) no wire pads
    // short frames.
    bool physical = false;
};

// nullopt: every interface; otherwise only the named ones.
using InterfaceChoice = std::optional<std::vector<std::string>>;

// `control` below: a datagram socket of the namespace to ask in (NetworkNamespace's); -1 makes
// one for the call, in the calling thread's namespace.

// The interfaces that are up, are not loopback and carry Ethernet frames, in the kernel's order.
// Each call lists every interface of the namespace once, however few are chosen.
std::vector<InterfaceFacts> ListInterfaces(const InterfaceChoice& choice, int control = -1);

// The interface of that name when it is one ListInterfaces lists, looked up by its name alone:
// the cost does not grow with the interfaces present. Otherwise nullopt, with `error` saying why
// (ENODEV: none of that name; ENETDOWN: it is down; EAFNOSUPPORT: loopback or not Ethernet).
std::optional<InterfaceFacts> FindInterface(const std::string& name, int* error, int control = -1);

// How many times this process has listed the interfaces.
size_t InterfaceListings();

// Whether the interface of that name and index has a device behind it. sysfs shows the
// interfaces of the namespace it was mounted in; another namespace's interface counts as none.
bool HasPhysicalDevice(const std::string& name, int index);

// Whether packet sockets can be had here: from the program's rights keeper when it has one, else
// made by this thread (root, or the capability to open raw sockets).
bool PacketSocketsAllowed();

// A speed in Mbit/s as units of 100 bit/s: kNotKept when unknown, 0xFFFFFFFE for a speed too
// fast to count in 32 bits.
uint32_t LinkSpeedUnits(uint32_t megabits);

// "eth0 (e1000, 0000:00:03.0)" from the name and what the driver reports; parts it does not
// report are left out.
std::string InterfaceDescription(std::string_view name, std::string_view driver,
                                 std::string_view bus);

}  // namespace drivers
