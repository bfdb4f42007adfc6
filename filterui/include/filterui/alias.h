#pragma once

#include "aliasdb/alias_api.h"
#include "tw/export.h"

// The alias database exports. The lists live in the alias store (aliasdb) for the whole run;
// each export forwards to the operation of the same name there. The main program loads them at
// start-up and releases them at exit. Every call may run on any thread.

using StationAliasList = tw::alias::AliasList<tw::alias::StationAlias>;
using ProtocolAliasList = tw::alias::AliasList<tw::alias::ProtocolAlias>;
using IpAliasList = tw::alias::AliasList<tw::alias::IpAlias>;
using Ip6AliasList = tw::alias::AliasList<tw::alias::Ip6Alias>;
using PortAliasList = tw::alias::AliasList<tw::alias::PortAlias>;

TW_EXTERN_C_BEGIN

// One family a list. Load: appends the list's info file and keeps its header (1, or 0 after a
// message). Release and CleanUp: free every entry, 0. Read: appends the file's entries to `list`
// and puts the header line into `header` (ALIAS_HEADER_BUFFER_SIZE bytes); a missing file gives 1
// and changes nothing. Write: writes `header` (at most 6 characters) and `list` to the tmp file,
// then renames it over the info file; 1, or 0 after a message with the old file left whole.
TW_API int LoadStationInfo(void);
TW_API int ReleaseStationInfo(void);
TW_API int GetStationCnt(void);
TW_API int ReadStationFile(StationAliasList* list, char* header);
TW_API int WriteStationFile(StationAliasList* list, const char* header);
TW_API int CleanUpStationList(StationAliasList* list);

TW_API int LoadProtocolInfo(void);
TW_API int ReleaseProtocolInfo(void);
TW_API int GetProtocolCnt(void);
TW_API int ReadProtocolFile(ProtocolAliasList* list, char* header);
TW_API int WriteProtocolFile(ProtocolAliasList* list, const char* header);
TW_API int CleanUpProtocolList(ProtocolAliasList* list);

TW_API int LoadIpInfo(void);
TW_API int ReleaseIpInfo(void);
TW_API int GetIpCnt(void);
TW_API int ReadIpFile(IpAliasList* list, char* header);
TW_API int WriteIpFile(IpAliasList* list, const char* header);
TW_API int CleanUpIpList(IpAliasList* list);

TW_API int LoadIp6Info(void);
TW_API int ReleaseIp6Info(void);
TW_API int GetIp6Cnt(void);
TW_API int ReadIp6File(Ip6AliasList* list, char* header);
TW_API int WriteIp6File(Ip6AliasList* list, const char* header);
TW_API int CleanUpIp6List(Ip6AliasList* list);

TW_API int LoadPortInfo(void);
TW_API int ReleasePortInfo(void);
TW_API int GetPortCnt(void);
TW_API int ReadPortFile(PortAliasList* list, char* header);
TW_API int WritePortFile(PortAliasList* list, const char* header);
TW_API int CleanUpPortList(PortAliasList* list);

// Lookups compare the key text exactly with the first matching entry. Found: the alias or name
// field is copied whole (ALIAS_NAME_BUFFER_SIZE bytes) and the result is 1. Not found: 0 and
// `out` is untouched.
TW_API int StationToNickName(const char* mac, char* out);
TW_API int ProtocolTypeToName(const char* type, char* out);
TW_API int SapToName(const char* dsap, const char* ssap, char* out);
TW_API int IpStrToNickName(const char* address, char* out);
TW_API int Ip6StrToNickName(const char* address, char* out);
TW_API int PortStrToNickName(const char* port, char* out);

// Lookups by value: found, the alias and 1. Not found, the value's text goes to `out`:
// IpToNickName "%u.%u.%u.%u" and 0 (out: ALIAS_NAME_BUFFER_SIZE bytes); Ip6ToNickName the
// compressed text and its length + 1 (out: ALIAS_IP6_BUFFER_SIZE bytes); PortToNickName "%d" and
// its length + 1 (out: ALIAS_NAME_BUFFER_SIZE bytes). Only an alias gives 1.
TW_API int IpToNickName(const unsigned char* address, char* out);
TW_API int Ip6ToNickName(const unsigned char* address, char* out);
TW_API int PortToNickName(unsigned short port, char* out);

// An alias gives its entry's address; any other text is converted itself. Text that is not an
// address fails and leaves `out` untouched: NickNameToIp and CnvIpStrToBin then give -1,
// NickNameToIp6 gives 0 (1 when converted).
TW_API int NickNameToIp(const char* name, unsigned char* out);
TW_API int NickNameToIp6(const char* name, unsigned char* out);
// Dotted decimal to 4 bytes: up to four parts, each 1 to 3 digits (leading blanks allowed) of at
// most 255. A text with fewer parts sets only those bytes. Returns the last part's value.
TW_API int CnvIpStrToBin(const char* text, unsigned char* out);

TW_EXTERN_C_END
