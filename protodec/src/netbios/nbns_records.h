#pragma once

// The resource records of the NetBIOS name service.

#include <cstddef>

#include "core/decode_context.h"
#include "framebytes/reader.h"

namespace protodec {

// Bytes of the record at the start of `rest`: 10 when fewer than 10 remain, otherwise its name
// (2 for a pointer, 34 for an encoded name), 10 fixed bytes and its RDLENGTH.
size_t NbnsRecordLength(const tw::FrameView& rest);

// The lines of one record, `record` (cut to its length) starting at the current offset, inside
// `message`. Each line is made only when its bytes are there. False when a line failed.
bool NbnsResourceOutput(DecodeContext& ctx, const tw::FrameView& message,
                        const tw::FrameView& record);

}  // namespace protodec
