#pragma once

// Names of the data link's fields: the library's own table first, then the user's alias.

#include <cstdint>

#include "core/names.h"

namespace protodec {

// The EtherType's table name, else the user's protocol alias for "%.4X"; as NickNameText.
NickText EtherTypeNickText(uint16_t etherType);
// The SAP pair's table name, else the user's SAP alias for the two "%.2X"; as NickNameText.
NickText SapNickText(uint8_t dsap, uint8_t ssap);

}  // namespace protodec
