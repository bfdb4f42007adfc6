#pragma once

// Aliases as long as the editors allow, for the addresses and ports of the test frames, so that
// the longest name texts reach the lines; for the decoder fuzz target and the digest test.

#include <cstdlib>
#include <ctime>
#include <string>

#include "aliasdb/alias_store.h"

namespace frames {

inline void ResetAliases() {
    auto& store = tw::alias::Aliases();
    store.stations.reset();
    store.protocols.reset();
    store.ips.reset();
    store.ip6s.reset();
    store.ports.reset();
}

// Times shown in UTC and no alias known, for the test's scope: what a kept list of lines assumes.
class ScopedUtcWithoutAliases {
  public:
    ScopedUtcWithoutAliases() {
        if (const char* tz = std::getenv("TZ"))
            previousTz_ = tz;
        setenv("TZ", "UTC", 1);
        tzset();
        ResetAliases();
    }
    ~ScopedUtcWithoutAliases() {
        ResetAliases();
        if (previousTz_.empty())
            unsetenv("TZ");
        else
            setenv("TZ", previousTz_.c_str(), 1);
        tzset();
    }
    ScopedUtcWithoutAliases(const ScopedUtcWithoutAliases&) = delete;
    ScopedUtcWithoutAliases& operator=(const ScopedUtcWithoutAliases&) = delete;

  private:
    std::string previousTz_;
};

inline void LoadLongAliases() {
    auto& store = tw::alias::Aliases();
    store.stations.add({"001122334455", "StationAliasOf24Letters!"});
    store.stations.add({"0066778899AA", "AnotherStationAlias24Chr"});
    store.ips.add({"192.168.1.10", "SourceHostAliasOf24Char!"});
    store.ips.add({"192.168.1.20", "DestinationHostAlias24Ch"});
    store.ip6s.add({"2001:DB8::1", "SourceIpv6AliasOf24Char!"});
    store.ip6s.add({"2001:DB8::2", "DestinationIpv6Alias24Ch"});
    store.ports.add({"80", "WebServerPortAlias24Chr!"});
    store.ports.add({"53", "NameServerPortAlias24Ch!"});
    store.ports.add({"1025", "ClientPortAliasOf24Char!"});
    store.protocols.add({"ProtocolNameOf24Letters!", "0800", "06", "06"});
    store.protocols.add({"SapPairNameOf24Letters!!", "8137", "E0", "E0"});
}

}  // namespace frames
