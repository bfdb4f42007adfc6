#include "caller_environment.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <vector>

namespace win {
namespace {

struct Dropped {
    std::string_view name;
    bool prefix = false;
};

// The program keeps the capture's rights, which its person has not: what they name is loaded
// into a process that holds them. Most of these libraries ignore their variables only while the
// user ids differ, which they no longer do.
constexpr Dropped kDropped[] = {
    // The loader's, and what the C library ignores itself for a program that gains rights
    // (iconv, used for the display texts, loads its converters from GCONV_PATH).
    {"LD_", true},
    {"GCONV_PATH"},
    {"GETCONF_DIR"},
    {"GLIBC_TUNABLES"},
    {"HOSTALIASES"},
    {"LOCALDOMAIN"},
    {"LOCPATH"},
    {"MALLOC_TRACE"},
    {"NIS_PATH"},
    {"NLSPATH"},
    {"RESOLV_HOST_CONF"},
    {"RES_OPTIONS"},
    {"TMPDIR"},
    {"TZDIR"},
    // Qt's plugin folders and the platform, theme and input plugins it is told to load.
    {"QT_PLUGIN_PATH"},
    {"QT_QPA_", true},
    // GTK's modules, which a GTK platform theme brings in.
    {"GTK_MODULES"},
    {"GTK3_MODULES"},
    {"GTK_PATH"},
    {"GTK_IM_MODULE_FILE"},
    {"GIO_EXTRA_MODULES"},
    {"GIO_MODULE_DIR"},
    {"GDK_PIXBUF_MODULE_FILE"},
    // The GL drivers and vendor libraries.
    {"LIBGL_DRIVERS_PATH"},
    {"LIBGL_DRIVERS_DIR"},
    {"MESA_LOADER_DRIVER_OVERRIDE"},
    {"GBM_BACKENDS_PATH"},
    {"__EGL_VENDOR_LIBRARY_DIRS"},
    {"__EGL_VENDOR_LIBRARY_FILENAMES"},
    {"__GLX_VENDOR_LIBRARY_NAME"},
    // The browser that Help starts where the desktop has no handler.
    {"BROWSER"},
    {"DEFAULT_BROWSER"},
    // Settings, the registry among them, come from the person's own home.
    {"XDG_CONFIG_HOME"},
};

bool IsDropped(std::string_view name) {
    for (const Dropped& dropped : kDropped) {
        if (dropped.prefix ? name.starts_with(dropped.name) : name == dropped.name)
            return true;
    }
    return false;
}

}  // namespace

void DropCallersLoadingVariables() {
    // Names first: unsetenv changes environ under the walk.
    std::vector<std::string> names;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        const std::string_view name = text.substr(0, text.find('='));
        if (IsDropped(name))
            names.emplace_back(name);
    }
    for (const std::string& name : names)
        ::unsetenv(name.c_str());
}

void SetPersonsVariables(const std::string& name, const std::string& home) {
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("USER", name.c_str(), 1);
    ::setenv("LOGNAME", name.c_str(), 1);
}

}  // namespace win
