#include <cstring>
#include <string_view>

#include "aliasdb/alias_api.h"
#include "aliasdb/guarded.h"

// The six operations of each list. No exception leaves the library: a failure is the result 0.
namespace {

using tw::alias::Aliases;
using tw::alias::Guarded;

template <typename List>
int ReadList(List* list, char* header) {
    return Guarded(0, [&] { return list ? list->readFile(header) : 0; });
}

template <typename List>
int WriteList(List* list, const char* header) {
    if (!list)
        return 0;
    const std::string_view text = header ? std::string_view(header, strnlen(header, 6)) : "";
    return Guarded(0, [&] { return list->writeFile(text); });
}

template <typename List>
int CleanUpList(List* list) {
    return Guarded(0, [&] {
        if (list)
            list->reset();
        return 0;
    });
}

template <typename List>
int CountOf(const List& list) {
    return Guarded(0, [&] { return static_cast<int>(list.size()); });
}

}  // namespace

namespace tw::alias {

int LoadStationInfo() {
    return Guarded(0, [] { return Aliases().stations.load(); });
}
int ReleaseStationInfo() {
    return CleanUpStationList(&Aliases().stations);
}
int GetStationCnt() {
    return CountOf(Aliases().stations);
}
int ReadStationFile(AliasList<StationAlias>* list, char* header) {
    return ReadList(list, header);
}
int WriteStationFile(AliasList<StationAlias>* list, const char* header) {
    return WriteList(list, header);
}
int CleanUpStationList(AliasList<StationAlias>* list) {
    return CleanUpList(list);
}

int LoadProtocolInfo() {
    return Guarded(0, [] { return Aliases().protocols.load(); });
}
int ReleaseProtocolInfo() {
    return CleanUpProtocolList(&Aliases().protocols);
}
int GetProtocolCnt() {
    return CountOf(Aliases().protocols);
}
int ReadProtocolFile(AliasList<ProtocolAlias>* list, char* header) {
    return ReadList(list, header);
}
int WriteProtocolFile(AliasList<ProtocolAlias>* list, const char* header) {
    return WriteList(list, header);
}
int CleanUpProtocolList(AliasList<ProtocolAlias>* list) {
    return CleanUpList(list);
}

int LoadIpInfo() {
    return Guarded(0, [] { return Aliases().ips.load(); });
}
int ReleaseIpInfo() {
    return CleanUpIpList(&Aliases().ips);
}
int GetIpCnt() {
    return CountOf(Aliases().ips);
}
int ReadIpFile(AliasList<IpAlias>* list, char* header) {
    return ReadList(list, header);
}
int WriteIpFile(AliasList<IpAlias>* list, const char* header) {
    return WriteList(list, header);
}
int CleanUpIpList(AliasList<IpAlias>* list) {
    return CleanUpList(list);
}

int LoadIp6Info() {
    return Guarded(0, [] { return Aliases().ip6s.load(); });
}
int ReleaseIp6Info() {
    return CleanUpIp6List(&Aliases().ip6s);
}
int GetIp6Cnt() {
    return CountOf(Aliases().ip6s);
}
int ReadIp6File(AliasList<Ip6Alias>* list, char* header) {
    return ReadList(list, header);
}
int WriteIp6File(AliasList<Ip6Alias>* list, const char* header) {
    return WriteList(list, header);
}
int CleanUpIp6List(AliasList<Ip6Alias>* list) {
    return CleanUpList(list);
}

int LoadPortInfo() {
    return Guarded(0, [] { return Aliases().ports.load(); });
}
int ReleasePortInfo() {
    return CleanUpPortList(&Aliases().ports);
}
int GetPortCnt() {
    return CountOf(Aliases().ports);
}
int ReadPortFile(AliasList<PortAlias>* list, char* header) {
    return ReadList(list, header);
}
int WritePortFile(AliasList<PortAlias>* list, const char* header) {
    return WriteList(list, header);
}
int CleanUpPortList(AliasList<PortAlias>* list) {
    return CleanUpList(list);
}

}  // namespace tw::alias
