#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The instance number of each network interface the machine has known, kept in the registry
// under the interface's name from one start to the next, as Windows keeps a network card's
// instance while the card is away.
namespace drivers {

constexpr char kInterfaceInstancesKey[] = "SYSTEM\\CurrentControlSet\\Control\\Network\\Interfaces";
// Below it lie the simulated segment's adapters, numbered by their place on the segment.
constexpr size_t kFirstInterfaceInstance = 100;

struct KnownInterface {
    std::string name;
    size_t instance = 0;
};

class InterfaceInstances {
  public:
    // Reads what the registry holds.
    InterfaceInstances();

    // The instance of the interface, given a new one (and kept) the first time it is seen.
    size_t instanceOf(const std::string& name);
    // Every interface known, in the order of their instances.
    std::vector<KnownInterface> known() const;

  private:
    std::vector<KnownInterface> known_;
};

}  // namespace drivers
