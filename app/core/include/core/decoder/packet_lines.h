#pragma once

#include <cstddef>
#include <string_view>

#include "protodec/decoder.h"

namespace core {

struct PacketEntry;

// What printing and the packet exports write of a packet: its analysis or its hex dump.
enum class PacketTextKind : int { Analysis = 0, Dump = 1 };

// One packet's display lines, freed with the object.
class PacketLines {
  public:
    PacketLines(const PacketEntry& packet, PacketTextKind kind, int charCode);
    ~PacketLines();
    PacketLines(const PacketLines&) = delete;
    PacketLines& operator=(const PacketLines&) = delete;

    size_t size() const { return buffer_.count > 0 ? static_cast<size_t>(buffer_.count) : 0; }
    std::string_view operator[](size_t line) const;

  private:
    DspBuffer buffer_{};
};

}  // namespace core
