#include "udpapps/snmp_names.h"

namespace protodec {

const ByteNameEntry SnmpTypeNameTable[] = {
    {1, "Boolean"},       {2, "Integer"},           {3, "Bit String"},        {4, "Octet String"},
    {5, "Null"},          {6, "Object Identifier"}, {0x30, "Sequence"},       {0x32, "Time"},
    {0x40, "IpAddress"},  {0x41, "Counter"},        {0x44, "Opaque"},         {0x42, "Gauge"},
    {0x43, "TimeTicks"},  {0xA0, "GetRequest"},     {0xA1, "GetNextRequest"}, {0xA2, "GetResponse"},
    {0xA3, "SetRequest"}, {0xA4, "Trap"},           {0xFF, "Unknown"},
};

const ByteNameEntry SnmpErrorStatusTable[] = {
    {0, "noError"},
    {1, "tooBig"},
    {2, "noSuchName"},
    {3, "badValue"},
    {4, "readOnly"},
    {5, "genErr"},
    {6, "noAccess"},
    {7, "wrongType"},
    {8, "wrongLength"},
    {9, "wrongEncoding"},
    {10, "wrongValue"},
    {11, "noCreation"},
    {12, "inconsistentValue"},
    {13, "resourceUnavailable"},
    {14, "commitFailed"},
    {15, "undoFailed"},
    {16, "authorizationError"},
    {17, "notWritable"},
    {18, "inconsistentName"},
    {0xFF, "Unknown"},
};

const ByteNameEntry SnmpGenericTrapTable[] = {
    {0, "coldStart"},
    {1, "warmStart"},
    {2, "linkDown"},
    {3, "linkUp"},
    {4, "authenticationFailure"},
    {5, "egpNeighborLoss"},
    {6, "enterpriseSpecific"},
    {0xFF, "Unknown"},
};

}  // namespace protodec
