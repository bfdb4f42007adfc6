#include "filterui/alias.h"

// Each export forwards to the store's operation of the same name.

int LoadStationInfo(void) {
    return tw::alias::LoadStationInfo();
}
int ReleaseStationInfo(void) {
    return tw::alias::ReleaseStationInfo();
}
int GetStationCnt(void) {
    return tw::alias::GetStationCnt();
}
int ReadStationFile(StationAliasList* list, char* header) {
    return tw::alias::ReadStationFile(list, header);
}
int WriteStationFile(StationAliasList* list, const char* header) {
    return tw::alias::WriteStationFile(list, header);
}
int CleanUpStationList(StationAliasList* list) {
    return tw::alias::CleanUpStationList(list);
}
int LoadProtocolInfo(void) {
    return tw::alias::LoadProtocolInfo();
}
int ReleaseProtocolInfo(void) {
    return tw::alias::ReleaseProtocolInfo();
}
int GetProtocolCnt(void) {
    return tw::alias::GetProtocolCnt();
}
int ReadProtocolFile(ProtocolAliasList* list, char* header) {
    return tw::alias::ReadProtocolFile(list, header);
}
int WriteProtocolFile(ProtocolAliasList* list, const char* header) {
    return tw::alias::WriteProtocolFile(list, header);
}
int CleanUpProtocolList(ProtocolAliasList* list) {
    return tw::alias::CleanUpProtocolList(list);
}
int LoadIpInfo(void) {
    return tw::alias::LoadIpInfo();
}
int ReleaseIpInfo(void) {
    return tw::alias::ReleaseIpInfo();
}
int GetIpCnt(void) {
    return tw::alias::GetIpCnt();
}
int ReadIpFile(IpAliasList* list, char* header) {
    return tw::alias::ReadIpFile(list, header);
}
int WriteIpFile(IpAliasList* list, const char* header) {
    return tw::alias::WriteIpFile(list, header);
}
int CleanUpIpList(IpAliasList* list) {
    return tw::alias::CleanUpIpList(list);
}
int LoadIp6Info(void) {
    return tw::alias::LoadIp6Info();
}
int ReleaseIp6Info(void) {
    return tw::alias::ReleaseIp6Info();
}
int GetIp6Cnt(void) {
    return tw::alias::GetIp6Cnt();
}
int ReadIp6File(Ip6AliasList* list, char* header) {
    return tw::alias::ReadIp6File(list, header);
}
int WriteIp6File(Ip6AliasList* list, const char* header) {
    return tw::alias::WriteIp6File(list, header);
}
int CleanUpIp6List(Ip6AliasList* list) {
    return tw::alias::CleanUpIp6List(list);
}
int LoadPortInfo(void) {
    return tw::alias::LoadPortInfo();
}
int ReleasePortInfo(void) {
    return tw::alias::ReleasePortInfo();
}
int GetPortCnt(void) {
    return tw::alias::GetPortCnt();
}
int ReadPortFile(PortAliasList* list, char* header) {
    return tw::alias::ReadPortFile(list, header);
}
int WritePortFile(PortAliasList* list, const char* header) {
    return tw::alias::WritePortFile(list, header);
}
int CleanUpPortList(PortAliasList* list) {
    return tw::alias::CleanUpPortList(list);
}
int StationToNickName(const char* mac, char* out) {
    return tw::alias::StationToNickName(mac, out);
}
int ProtocolTypeToName(const char* type, char* out) {
    return tw::alias::ProtocolTypeToName(type, out);
}
int SapToName(const char* dsap, const char* ssap, char* out) {
    return tw::alias::SapToName(dsap, ssap, out);
}
int IpStrToNickName(const char* address, char* out) {
    return tw::alias::IpStrToNickName(address, out);
}
int Ip6StrToNickName(const char* address, char* out) {
    return tw::alias::Ip6StrToNickName(address, out);
}
int PortStrToNickName(const char* port, char* out) {
    return tw::alias::PortStrToNickName(port, out);
}
int IpToNickName(const unsigned char* address, char* out) {
    return tw::alias::IpToNickName(address, out);
}
int Ip6ToNickName(const unsigned char* address, char* out) {
    return tw::alias::Ip6ToNickName(address, out);
}
int PortToNickName(unsigned short port, char* out) {
    return tw::alias::PortToNickName(port, out);
}
int NickNameToIp(const char* name, unsigned char* out) {
    return tw::alias::NickNameToIp(name, out);
}
int NickNameToIp6(const char* name, unsigned char* out) {
    return tw::alias::NickNameToIp6(name, out);
}
int CnvIpStrToBin(const char* text, unsigned char* out) {
    return tw::alias::CnvIpStrToBin(text, out);
}
