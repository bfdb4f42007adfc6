#include "core/line_makers.h"
#include "core/names.h"
#include "ipx/ipx_decoders.h"

namespace protodec {

bool AddIpxOperationLine(DecodeContext& ctx, const Style& style, uint16_t operation,
                         const WordNameEntry* names) {
    return AddLine(ctx, style.field(ctx.at(0, 1)), "[Packet Type] 0x%.4X (%s)", operation,
                   LookupName(names, operation, uint16_t{0}));
}

}  // namespace protodec
