#include "core/line_store.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/decode_context.h"

namespace protodec {
namespace {

struct LineBlock {
    DspLine line;
    char text[DSP_TEXT_MAX + 1];
};

// A chunk header followed by `capacity` blocks; `next` is the chunk filled before this one.
struct Chunk {
    Chunk* next;
    uint32_t used;
    uint32_t capacity;
    LineBlock* blocks() { return reinterpret_cast<LineBlock*>(this + 1); }
};
static_assert(sizeof(Chunk) % alignof(LineBlock) == 0);

constexpr uint32_t kFirstChunkLines = 32;
constexpr uint32_t kLargestChunkLines = 256;
constexpr int32_t kFirstSlots = 64;

int allocationsLeft = -1;  // negative: no failures injected

bool allocationAllowed() {
    if (allocationsLeft < 0)
        return true;
    if (allocationsLeft == 0)
        return false;
    --allocationsLeft;
    return true;
}

Chunk* chunkOf(const DspBuffer& buffer) {
    return static_cast<Chunk*>(buffer.storage);
}

Chunk* newChunk(Chunk* previous) {
    const uint32_t lines =
        previous ? std::min(previous->capacity * 2, kLargestChunkLines) : kFirstChunkLines;
    void* memory = ::operator new(sizeof(Chunk) + lines * sizeof(LineBlock), std::nothrow);
    if (!memory)
        return nullptr;
    return new (memory) Chunk{previous, 0, lines};
}

bool growSlots(DspBuffer& buffer) {
    if (buffer.count < buffer.capacity)
        return true;
    const int32_t slots = buffer.capacity > 0 ? buffer.capacity * 2 : kFirstSlots;
    auto* lines = new (std::nothrow) DspLine*[static_cast<size_t>(slots)];
    if (!lines)
        return false;
    if (buffer.count > 0)
        std::memcpy(lines, buffer.lines, static_cast<size_t>(buffer.count) * sizeof(DspLine*));
    delete[] buffer.lines;
    buffer.lines = lines;
    buffer.capacity = slots;
    return true;
}

}  // namespace

char* ReserveLineText(DspBuffer& buffer) {
    if (!allocationAllowed())
        return nullptr;
    Chunk* chunk = chunkOf(buffer);
    if (!chunk || chunk->used == chunk->capacity) {
        chunk = newChunk(chunk);
        if (!chunk)
            return nullptr;
        buffer.storage = chunk;
    }
    char* text = chunk->blocks()[chunk->used].text;
    text[0] = '\0';
    return text;
}

bool CommitLine(DspBuffer& buffer, char* text, const LineAttrs& attrs) {
    Chunk* chunk = chunkOf(buffer);
    if (!chunk || chunk->used == chunk->capacity || text != chunk->blocks()[chunk->used].text)
        return false;
    if (!allocationAllowed() || !growSlots(buffer))
        return false;
    LineBlock& block = chunk->blocks()[chunk->used++];
    block.line =
        DspLine{text,         attrs.image, attrs.level, attrs.range.first, attrs.range.last,
                attrs.colorA, attrs.colorB};
    buffer.lines[buffer.count++] = &block.line;
    return true;
}

void ReleaseLines(DspBuffer& buffer) {
    Chunk* chunk = chunkOf(buffer);
    while (chunk) {
        Chunk* next = chunk->next;
        chunk->~Chunk();
        ::operator delete(chunk);
        chunk = next;
    }
    delete[] buffer.lines;
    buffer = DspBuffer{};
}

namespace testing {
void FailLineAllocationsAfter(int successes) {
    allocationsLeft = successes;
}
}  // namespace testing

}  // namespace protodec
