#include "core/settings/app_ports.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/posix_file.h"
#include "win/error.h"
#include "win/file_access.h"
#include "win/path.h"

namespace core {
namespace {

constexpr size_t kTableBytes = APP_PORT_ENTRIES * sizeof(AppPortEntry);

struct DefaultRange {
    const char* name;
    uint32_t low;
    uint32_t high;
    uint32_t tcp;
    uint32_t udp;
};

constexpr DefaultRange kDefaults[APP_PORT_ENTRIES] = {
    {"WWW", 80, 80, 1, 1},    {"FTP", 20, 21, 1, 1},    {"SMTP", 25, 25, 1, 1},
    {"POP3", 110, 110, 1, 1}, {"TELNET", 23, 23, 1, 1}, {"NetBIOS", 137, 139, 1, 1},
    {"DNS", 53, 53, 1, 1},    {"NTP", 123, 123, 1, 0},  {"IDENT", 113, 113, 1, 1},
    {"SNMP", 161, 161, 1, 1}, {"DHCP", 67, 68, 1, 1},   {"Others", 0xFFFFFFFF, 0xFFFFFFFF, 0, 0},
};

// The Network Information pages index their port counters with these ranges, so a range from a
// file must name ports that exist and run upwards.
void MendReadTable(AppPortTable& table) {
    for (AppPortEntry& entry : table)
        entry.name[sizeof entry.name - 1] = '\0';
    size_t walked = AppPortWalkLength(table);
    for (size_t i = 0; i < walked; ++i) {
        AppPortEntry& entry = table[i];
        entry.portLow = std::min(entry.portLow, APP_PORT_MAX);
        entry.portHigh = std::min(entry.portHigh, APP_PORT_MAX);
        if (entry.portLow > entry.portHigh)
            std::swap(entry.portLow, entry.portHigh);
    }
}

FileMessage OpenFailureMessage(int error) {
    if (error == ENOENT)
        return {};
    return ErrorMessage(error == EMFILE || error == ENFILE ? 202 : 203);
}

}  // namespace

AppPortTable DefaultAppPortTable() {
    AppPortTable table{};
    for (size_t i = 0; i < APP_PORT_ENTRIES; ++i) {
        const DefaultRange& range = kDefaults[i];
        AppPortEntry& entry = table[i];
        entry.inUse = 1;
        std::strncpy(entry.name, range.name, sizeof entry.name - 1);
        entry.portLow = range.low;
        entry.portHigh = range.high;
        entry.tcp = range.tcp;
        entry.udp = range.udp;
    }
    return table;
}

size_t AppPortWalkLength(const AppPortTable& table) {
    size_t length = 0;
    while (length < APP_PORT_WALK_MAX && (table[length].tcp || table[length].udp))
        ++length;
    return length;
}

std::filesystem::path AppPortFilePath(const std::string& installDir) {
    return win::NativePath(installDir + "\\info\\~apl.inf");
}

FileMessage ReadAppPortTable(const std::string& installDir, AppPortTable& table) {
    const std::filesystem::path path = AppPortFilePath(installDir);
    files::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return OpenFailureMessage(errno);
    FileMessage message;
    for (size_t i = 0; i < APP_PORT_ENTRIES; ++i) {
        AppPortEntry entry;
        if (files::ReadUpTo(fd.get(), &entry, sizeof entry, i * sizeof entry) != sizeof entry) {
            message = ErrorMessage(203);
            break;
        }
        table[i] = entry;
    }
    MendReadTable(table);
    return message;
}

FileMessage WriteAppPortTable(const std::string& installDir, const AppPortTable& table) {
    const std::filesystem::path target = AppPortFilePath(installDir);
    win::FileReplacement save;
    files::UniqueFd fd(save.Begin(target));
    if (!fd.valid()) {
        const int error = errno;
        return win::IsDiskFull(error) ? files::OpenSaveMessage(error) : OpenFailureMessage(error);
    }
    int error = files::WriteAllAt(fd.get(), table.data(), kTableBytes, 0);
    if (!error && win::FlushFile(fd.get()) != 0)
        error = errno;
    if (!error)
        error = fd.close();
    if (!error)
        error = save.Commit();
    if (!error)
        return {};
    return win::IsDiskFull(error) ? files::WriteMessage(error) : ErrorMessage(203);
}

}  // namespace core
