#include "core/names.h"
#include "ipx/ipx_decoders.h"
#include "ipx/ncp_names.h"

namespace protodec {
namespace {

const WordNameEntry SapServerTypeNameTable[] = {
    {0x0004, "File Server"},
    {0x0005, "Job Server"},
    {0x0007, "Print Server"},
    {0x0009, "Archive Server"},
    {0x000A, "Job Queue"},
    {0x0021, "NAS SNA Gateway"},
    {0x002E, "Dynamic SAP"},
    {0x0047, "Print Server Acknowledge"},
    {0x004B, "Btrieve VAP5.0"},
    {0x004C, "SAP VAP"},
    {0x007A, "TES-NetWare VMS"},
    {0x0098, "NetWare Access Server"},
    {0x009A, "Named Pipe Server"},
    {0x009E, "Portable NetWare"},
    {0x0107, "NetWare386"},
    {0x0111, "Test Server "},
    {0x0166, "NetWare Management"},
    {0x026A, "NetWare Management"},
    {0x026B, "Time Synchronous"},
    {0x0278, "NetWare Directory Server"},
    {0xFFFF, ""},
};

constexpr uint8_t kAny = 0xFF;

}  // namespace

const char* SapServerTypeToName(uint16_t serverType) {
    return LookupName(SapServerTypeNameTable, serverType, uint16_t{0xFFFF});
}

const char* NcpFunctionName(uint8_t function, uint8_t subfunction) {
    return LookupPairName(
        NcpFunctionNameTable,
        [&](const BytePairNameEntry& row) {
            return row.first == function && (row.second == kAny || row.second == subfunction);
        },
        [](const BytePairNameEntry& row) { return row.first == kAny; });
}

bool NcpHasSubfunctions(uint8_t function) {
    for (const BytePairNameEntry* row = NcpFunctionNameTable; row->first != kAny; ++row) {
        if (row->first == function)
            return row->second != kAny;
    }
    return false;
}

}  // namespace protodec
