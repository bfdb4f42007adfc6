#include "alias/alias_folders.h"

#include <string>
#include <system_error>

#include "win/system.h"

namespace tw::alias {
namespace {

// The installation folder; the current folder only when even that cannot be told.
std::filesystem::path InstallFolder() {
    const std::string folder = win::GetInstallDir();
    if (!folder.empty())
        return folder;
    std::error_code error;
    auto current = std::filesystem::current_path(error);
    return error ? std::filesystem::path(".") : current;
}

}  // namespace

AliasFilePaths AliasPathsFor(std::string_view stem) {
    const auto base = InstallFolder();
    const std::string name(stem);
    return {base / "info" / (name + ".inf"), base / "tmp" / (name + ".tmp")};
}

}  // namespace tw::alias
