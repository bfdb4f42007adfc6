#pragma once

// The resource records of the NetBIOS name service.

#include <cstddef>

#include "core/decode_unit.h"
#include "framebytes/reader.h"

namespace protodec {

// Bytes of the record at the start of `rest`: 10 when fewer than 10 remain, otherwise its name
// (2 for a pointer, 34 for an encoded name), 10 fixed bytes and its RDLENGTH.
size_t NbnsRecordLength(const tw::FrameView& rest);

// The lines of one record, `record` (cut to its length) starting at the current offset, inside
// the message `nbns`, as lines of that unit. Each line is made only when its bytes are there.
void NbnsResourceOutput(DecodeUnit& nbns, const tw::FrameView& record);

}  // namespace protodec
