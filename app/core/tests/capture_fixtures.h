#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/capture_file.h"
#include "core/capture_reader.h"

namespace core_testing {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void Put32(Bytes& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline Bytes Magic(uint8_t version) {
    return {0xC9, 0xD8, 0x00, version};
}

// A frame whose bytes tell its packet number and position apart.
inline Bytes Frame(uint32_t number, uint32_t length) {
    Bytes frame(length);
    for (uint32_t i = 0; i < length; ++i)
        frame[i] = static_cast<uint8_t>(number * 7 + i);
    return frame;
}

inline void AppendRecord(Bytes& file, uint32_t number, uint32_t length) {
    Put16(file, static_cast<uint16_t>(length));
    Put32(file, 1000 + number);
    Put32(file, number);
    Bytes frame = Frame(number, length);
    file.insert(file.end(), frame.begin(), frame.end());
}

inline void AppendEnd(Bytes& file) {
    file.insert(file.end(), 10, 0);
}

// A version-1 or -2 file of `count` records of the given lengths (cycled), with its end record.
inline Bytes SequentialFile(uint8_t version, uint32_t count, std::vector<uint32_t> lengths,
                            bool end = true) {
    Bytes file = Magic(version);
    for (uint32_t i = 0; i < count; ++i)
        AppendRecord(file, i, lengths[i % lengths.size()]);
    if (end)
        AppendEnd(file);
    return file;
}

// Where each record of SequentialFile(_, count, lengths) begins, and where the last one ends.
inline std::vector<uint64_t> SequentialOffsets(uint32_t count,
                                               const std::vector<uint32_t>& lengths) {
    std::vector<uint64_t> offsets{CAPTURE_MAGIC_SIZE};
    for (uint32_t i = 0; i < count; ++i)
        offsets.push_back(offsets.back() + CAPTURE_RECORD_HEADER_SIZE +
                          lengths[i % lengths.size()]);
    return offsets;
}

// The number of whole records that the first `size` bytes of such a file hold.
inline uint32_t WholeRecords(const std::vector<uint64_t>& offsets, uint64_t size) {
    uint32_t whole = 0;
    while (whole + 1 < offsets.size() && offsets[whole + 1] <= size)
        ++whole;
    return whole;
}

inline Bytes RingHeaderBytes(uint32_t slotCount, uint32_t next, uint8_t wrapped) {
    Bytes file = Magic(3);
    Put32(file, slotCount);
    Put32(file, next);
    file.push_back(1);
    file.push_back(wrapped);
    file.insert(file.end(), 18, 0);
    return file;
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct WalkedRecord {
    uint64_t offset;
    uint32_t timeHigh;
    uint32_t timeLow;
    Bytes frame;
};

struct Walk {
    std::vector<WalkedRecord> records;
    core::RecordStatus status = core::RecordStatus::Record;
};

// Every record from the reader's position to the end or the damage.
inline Walk WalkAll(core::CaptureFileReader& reader) {
    Walk walk;
    core::CaptureRecordView record;
    while ((walk.status = reader.Next(record)) == core::RecordStatus::Record)
        walk.records.push_back({record.offset, record.time.timeHigh, record.time.timeLow,
                                Bytes(record.frame.begin(), record.frame.end())});
    return walk;
}

}  // namespace core_testing
