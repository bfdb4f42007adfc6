#pragma once

// The frame dispatch after the MAC lines: the frame kind chooses one of the four data-link
// decoders, which hand the rest of the frame on by EtherType or SAP pair.

#include "core/decode_context.h"
#include "framebytes/reader.h"

namespace protodec {

// `frame` is the whole frame; the current offset is 0.
void DataLinkOutput(DecodeContext& ctx, tw::FrameView frame);

}  // namespace protodec
