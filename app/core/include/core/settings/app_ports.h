#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/file_message.h"

namespace core {

// One named port range that the Network Information window counts by; the unit of the table
// and of its file, little-endian.
struct AppPortEntry {
    uint32_t inUse;     // 1 shown and counted; 0 a free slot
    char name[20];      // NUL-terminated, at most 16 characters entered
    uint32_t portLow;   // first port of the range
    uint32_t portHigh;  // last port of the range
    uint32_t tcp;       // 1 the range counts TCP
    uint32_t udp;       // 1 the range counts UDP
};
static_assert(sizeof(AppPortEntry) == 40);
static_assert(offsetof(AppPortEntry, name) == 4);
static_assert(offsetof(AppPortEntry, portLow) == 24);
static_assert(offsetof(AppPortEntry, portHigh) == 28);
static_assert(offsetof(AppPortEntry, tcp) == 32);
static_assert(offsetof(AppPortEntry, udp) == 36);

constexpr size_t APP_PORT_ENTRIES = 12;
// The walk ends at the first entry with both flags 0, after this many at the latest.
constexpr size_t APP_PORT_WALK_MAX = 11;
constexpr uint32_t APP_PORT_MAX = 65535;
constexpr size_t APP_NAME_MAX_CHARS = 16;

using AppPortTable = std::array<AppPortEntry, APP_PORT_ENTRIES>;

// The eleven well-known ranges and the closing "Others".
AppPortTable DefaultAppPortTable();

// How many entries, from the first, the walk visits.
size_t AppPortWalkLength(const AppPortTable& table);

// The table's file below the installation folder.
std::filesystem::path AppPortFilePath(const std::string& installDir);

// Reads the file over `table` (which holds the defaults): records read whole replace theirs,
// the rest keep them. Names are ended inside their bytes; ranges before the end mark are
// clamped to the port numbers and put low to high. Returns what to show: nothing for a missing
// file, 202 for too many open files, 203 for any other failure (a short file included).
FileMessage ReadAppPortTable(const std::string& installDir, AppPortTable& table);

// Writes the table through a temporary file in the same folder, so that a failure keeps the old
// file. Returns nothing for a missing folder, 202 for too many open files, warning 1003 on a full
// disk, 203 otherwise.
FileMessage WriteAppPortTable(const std::string& installDir, const AppPortTable& table);

}  // namespace core
