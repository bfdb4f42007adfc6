// Stand-ins for the decoders whose families have not landed yet: each shows its bytes as a
// data dump. They are weak, so a family's real definition replaces them at link time; delete
// a family's entries here when it lands.

#include "core/decoders.h"
#include "core/line_makers.h"

#define TW_PENDING_DECODER(name)                                              \
    __attribute__((weak)) void name(DecodeContext& ctx, tw::FrameView data) { \
        AddDataDump(ctx, data);                                               \
    }

namespace protodec {


}  // namespace protodec
