#include "core/decoder/packet_lines.h"

#include "core/engine/engine_types.h"

namespace core {

PacketLines::PacketLines(const PacketEntry& packet, PacketTextKind kind, int charCode) {
    const uint8_t* frame = packet.frame.get();
    int length = frame ? static_cast<int>(packet.length) : 0;
    if (kind == PacketTextKind::Analysis)
        AnalyzeOutput(&buffer_, frame, length, packet.time.timeHigh, packet.time.timeLow, charCode);
    else
        HexOutput(&buffer_, frame, length, charCode);
}

PacketLines::~PacketLines() {
    DelDspBuffer(&buffer_);
}

std::string_view PacketLines::operator[](size_t line) const {
    const DspLine* record = buffer_.lines[line];
    return record && record->text ? std::string_view(record->text) : std::string_view();
}

}  // namespace core
