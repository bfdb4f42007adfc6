#include "alias/alias_folders.h"

#include <string>
#include <system_error>

namespace tw::alias {
namespace {

// The installation folder. The program keeps it current for the whole run.
std::filesystem::path InstallFolder() {
    std::error_code error;
    auto folder = std::filesystem::current_path(error);
    return error ? std::filesystem::path(".") : folder;
}

}  // namespace

AliasFilePaths AliasPathsFor(std::string_view stem) {
    const auto base = InstallFolder();
    const std::string name(stem);
    return {base / "info" / (name + ".inf"), base / "tmp" / (name + ".tmp")};
}

}  // namespace tw::alias
