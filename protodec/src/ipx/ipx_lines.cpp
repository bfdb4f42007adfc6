#include "core/line_makers.h"
#include "core/names.h"
#include "ipx/ipx_decoders.h"

namespace protodec {

void AddIpxOperationLine(DecodeUnit& unit, const Style& style, const WordNameEntry* names) {
    const uint16_t operation = unit.be16(0);
    unit.line(style.field(unit.at(0, 1)), "[Packet Type] 0x%.4X (%s)", operation,
              LookupName(names, operation, uint16_t{0}));
}

}  // namespace protodec
