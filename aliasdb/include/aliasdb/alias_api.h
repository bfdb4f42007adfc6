#pragma once

#include "aliasdb/alias_store.h"
#include "tw/export.h"

// The operations behind filterui's alias exports, for callers inside the program (the decoder,
// the dialogs). Same arguments, results and thread rules as the exports of the same names.

// Bytes a caller's output buffer must hold:
// an alias or protocol name is copied as its whole field,
#define ALIAS_NAME_BUFFER_SIZE 25
// Ip6ToNickName writes the alias or the compressed address text (at most 39 characters),
#define ALIAS_IP6_BUFFER_SIZE 40
// and a list's header buffer for the read functions.
#define ALIAS_HEADER_BUFFER_SIZE 8

namespace tw::alias {

TW_API int LoadStationInfo();
TW_API int ReleaseStationInfo();
TW_API int GetStationCnt();
TW_API int ReadStationFile(AliasList<StationAlias>* list, char* header);
TW_API int WriteStationFile(AliasList<StationAlias>* list, const char* header);
TW_API int CleanUpStationList(AliasList<StationAlias>* list);

TW_API int LoadProtocolInfo();
TW_API int ReleaseProtocolInfo();
TW_API int GetProtocolCnt();
TW_API int ReadProtocolFile(AliasList<ProtocolAlias>* list, char* header);
TW_API int WriteProtocolFile(AliasList<ProtocolAlias>* list, const char* header);
TW_API int CleanUpProtocolList(AliasList<ProtocolAlias>* list);

TW_API int LoadIpInfo();
TW_API int ReleaseIpInfo();
TW_API int GetIpCnt();
TW_API int ReadIpFile(AliasList<IpAlias>* list, char* header);
TW_API int WriteIpFile(AliasList<IpAlias>* list, const char* header);
TW_API int CleanUpIpList(AliasList<IpAlias>* list);

TW_API int LoadIp6Info();
TW_API int ReleaseIp6Info();
TW_API int GetIp6Cnt();
TW_API int ReadIp6File(AliasList<Ip6Alias>* list, char* header);
TW_API int WriteIp6File(AliasList<Ip6Alias>* list, const char* header);
TW_API int CleanUpIp6List(AliasList<Ip6Alias>* list);

TW_API int LoadPortInfo();
TW_API int ReleasePortInfo();
TW_API int GetPortCnt();
TW_API int ReadPortFile(AliasList<PortAlias>* list, char* header);
TW_API int WritePortFile(AliasList<PortAlias>* list, const char* header);
TW_API int CleanUpPortList(AliasList<PortAlias>* list);

TW_API int StationToNickName(const char* mac, char* out);
TW_API int ProtocolTypeToName(const char* type, char* out);
TW_API int SapToName(const char* dsap, const char* ssap, char* out);
TW_API int IpStrToNickName(const char* address, char* out);
TW_API int Ip6StrToNickName(const char* address, char* out);
TW_API int PortStrToNickName(const char* port, char* out);

TW_API int IpToNickName(const unsigned char* address, char* out);
TW_API int Ip6ToNickName(const unsigned char* address, char* out);
TW_API int PortToNickName(unsigned short port, char* out);

TW_API int NickNameToIp(const char* name, unsigned char* out);
TW_API int NickNameToIp6(const char* name, unsigned char* out);
TW_API int CnvIpStrToBin(const char* text, unsigned char* out);

}  // namespace tw::alias
