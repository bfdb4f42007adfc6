#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The instance number of each network interface the machine has known, kept in the registry
// from one start to the next, as Windows keeps a network card's instance while the card is away.
// One text per interface, "<instance> <day last seen> <exact name>", in one value: interface
// names tell case apart, registry value names do not, and a host with hundreds of interfaces
// writes the list once per start rather than once per interface.
namespace drivers {

constexpr char kInterfaceInstancesKey[] = "SYSTEM\\CurrentControlSet\\Control\\Network\\Instances";
constexpr char kInterfaceInstancesValue[] = "Interfaces";
// The earlier form: a number value per interface, under its name.
constexpr char kEarlierInstancesKey[] = "SYSTEM\\CurrentControlSet\\Control\\Network\\Interfaces";
// Below it lie the simulated segment's adapters, numbered by their place on the segment.
constexpr size_t kFirstInterfaceInstance = 100;
// A gone interface that may be forgotten is kept while it was seen within these days and is
// among the most recently seen of them, so that a host whose containers come and go every
// minute keeps a short list.
constexpr int64_t kGoneKeptDays = 30;
constexpr size_t kGoneKeptMost = 64;

struct KnownInterface {
    std::string name;
    size_t instance = 0;
    int64_t lastSeenDay = 0;  // days since 1970
};

class InterfaceInstances {
  public:
    // Reads what the registry holds; the earlier form when there is nothing newer, each name
    // keeping its number.
    explicit InterfaceInstances(int64_t today);

    // The instance of the interface, given a new one (and kept) the first time it is seen;
    // either way it counts as seen today.
    size_t instanceOf(const std::string& name);
    // Every interface known, in the order of their instances.
    std::vector<KnownInterface> known() const;
    // Forgets, of the interfaces `mayForget` picks, those not seen for kGoneKeptDays and those
    // beyond the kGoneKeptMost most recently seen.
    void forgetStale(const std::function<bool(const KnownInterface&)>& mayForget);
    // Writes the list when it changed; the earlier form goes once the list is written.
    void save();

  private:
    int64_t today_;
    std::vector<KnownInterface> known_;
    bool changed_ = false;
    bool earlierForm_ = false;
};

// Today as InterfaceInstances counts days, by the platform's clock.
int64_t DayNumberToday();

}  // namespace drivers
