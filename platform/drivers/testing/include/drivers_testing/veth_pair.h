#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "drivers_core/unique_fd.h"

// Real frames for tests and benchmarks, kept off every interface of the machine: a network
// namespace of the test's own with a veth pair inside it. Both ends live only in that namespace,
// so nothing sent on them can reach another interface or leave the machine.
namespace drivers_testing {

// Whether this process may make namespaces and interfaces (it runs as root).
bool CanMakeNamespaces();

// Takes the right to open packet sockets from the calling thread, as a start without it has
// none: capabilities belong to a thread, and the threads it starts after inherit the loss.
bool DropPacketSocketRight();

// Runs a program without a shell, its output dropped; true when it exits with 0.
bool RunProgram(const std::vector<std::string>& arguments);

class VethNamespace {
  public:
    // A namespace named "tw-<purpose>-<pid>" holding the pair `first` and `second`, both up,
    // with IPv6 off so that the kernel sends nothing of its own on them.
    VethNamespace(const std::string& purpose, int mtu = 1500, std::string first = "twcap0",
                  std::string second = "twcap1");
    // Deletes the namespace, and the pair with it.
    ~VethNamespace();
    VethNamespace(const VethNamespace&) = delete;
    VethNamespace& operator=(const VethNamespace&) = delete;

    bool ok() const { return error_.empty(); }
    // Brings one end up or down; up, it returns once the pair can carry frames.
    bool setLink(const std::string& end, bool up) const;
    // Another pair in the namespace, both ends up; and the deletion of an interface (a veth end
    // takes its peer with it).
    bool addPair(const std::string& first, const std::string& second, int mtu = 1500) const;
    bool removeLink(const std::string& end) const;
    // Many pairs at once, all ends up.
    bool addPairs(const std::vector<std::pair<std::string, std::string>>& pairs) const;
    const std::string& error() const { return error_; }
    const std::string& name() const { return name_; }
    const std::string& first() const { return first_; }
    const std::string& second() const { return second_; }

  private:
    bool runLinkSet(const std::string& end, bool up) const;
    bool waitUntilRunning(std::initializer_list<std::string> ends) const;

    std::string name_;
    std::string first_;
    std::string second_;
    bool created_ = false;
    std::string error_;
};

// Puts the calling thread into the namespace for its lifetime, then back where it was.
class InsideNamespace {
  public:
    explicit InsideNamespace(const VethNamespace& space);
    // Any namespace listed by `ip netns`, by its name.
    explicit InsideNamespace(const std::string& name);
    ~InsideNamespace();
    InsideNamespace(const InsideNamespace&) = delete;
    InsideNamespace& operator=(const InsideNamespace&) = delete;

    bool ok() const { return entered_; }

  private:
    drivers::UniqueFd home_;
    bool entered_ = false;
};

// A plain packet socket on an interface of the calling thread's namespace, as another program
// on the machine would use one.
class RawSocket {
  public:
    // `bypassQueue` hands frames straight to the interface, as a fast sender would.
    explicit RawSocket(const std::string& interface, bool bypassQueue = false);

    bool ok() const { return static_cast<bool>(fd_); }
    bool send(std::span<const uint8_t> frame);
    // Sends the frames with as few calls as the kernel allows; returns how many went out.
    size_t sendBatch(const std::vector<std::span<const uint8_t>>& frames);
    // The next frame that reached the interface from outside, waiting at most `timeoutMs`.
    std::optional<std::vector<uint8_t>> receive(int timeoutMs);

  private:
    drivers::UniqueFd fd_;
};

// The station address of an interface of the calling thread's namespace.
std::optional<std::vector<uint8_t>> InterfaceAddress(const std::string& interface);

// This process's packet sockets in the calling thread's namespace: the index of the interface
// each is bound to (0: none), one entry a socket.
std::vector<int> PacketSocketsOfThisProcess();

}  // namespace drivers_testing
