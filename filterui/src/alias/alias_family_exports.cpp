#include <cstring>
#include <string_view>

#include "alias/guarded.h"
#include "filterui/alias.h"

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

int LoadStationInfo(void) {
    return Guarded(0, [] { return Aliases().stations.load(); });
}
int ReleaseStationInfo(void) {
    return CleanUpStationList(&Aliases().stations);
}
int GetStationCnt(void) {
    return CountOf(Aliases().stations);
}
int ReadStationFile(StationAliasList* list, char* header) {
    return ReadList(list, header);
}
int WriteStationFile(StationAliasList* list, const char* header) {
    return WriteList(list, header);
}
int CleanUpStationList(StationAliasList* list) {
    return CleanUpList(list);
}

int LoadProtocolInfo(void) {
    return Guarded(0, [] { return Aliases().protocols.load(); });
}
int ReleaseProtocolInfo(void) {
    return CleanUpProtocolList(&Aliases().protocols);
}
int GetProtocolCnt(void) {
    return CountOf(Aliases().protocols);
}
int ReadProtocolFile(ProtocolAliasList* list, char* header) {
    return ReadList(list, header);
}
int WriteProtocolFile(ProtocolAliasList* list, const char* header) {
    return WriteList(list, header);
}
int CleanUpProtocolList(ProtocolAliasList* list) {
    return CleanUpList(list);
}

int LoadIpInfo(void) {
    return Guarded(0, [] { return Aliases().ips.load(); });
}
int ReleaseIpInfo(void) {
    return CleanUpIpList(&Aliases().ips);
}
int GetIpCnt(void) {
    return CountOf(Aliases().ips);
}
int ReadIpFile(IpAliasList* list, char* header) {
    return ReadList(list, header);
}
int WriteIpFile(IpAliasList* list, const char* header) {
    return WriteList(list, header);
}
int CleanUpIpList(IpAliasList* list) {
    return CleanUpList(list);
}

int LoadIp6Info(void) {
    return Guarded(0, [] { return Aliases().ip6s.load(); });
}
int ReleaseIp6Info(void) {
    return CleanUpIp6List(&Aliases().ip6s);
}
int GetIp6Cnt(void) {
    return CountOf(Aliases().ip6s);
}
int ReadIp6File(Ip6AliasList* list, char* header) {
    return ReadList(list, header);
}
int WriteIp6File(Ip6AliasList* list, const char* header) {
    return WriteList(list, header);
}
int CleanUpIp6List(Ip6AliasList* list) {
    return CleanUpList(list);
}

int LoadPortInfo(void) {
    return Guarded(0, [] { return Aliases().ports.load(); });
}
int ReleasePortInfo(void) {
    return CleanUpPortList(&Aliases().ports);
}
int GetPortCnt(void) {
    return CountOf(Aliases().ports);
}
int ReadPortFile(PortAliasList* list, char* header) {
    return ReadList(list, header);
}
int WritePortFile(PortAliasList* list, const char* header) {
    return WriteList(list, header);
}
int CleanUpPortList(PortAliasList* list) {
    return CleanUpList(list);
}
