#pragma once

#include <filesystem>
#include <string_view>

namespace tw::alias {

// Where one list's file and its temporary file live: <install>/info/<stem>.inf and
// <install>/tmp/<stem>.tmp.
struct AliasFilePaths {
    std::filesystem::path file;
    std::filesystem::path temporary;
};

AliasFilePaths AliasPathsFor(std::string_view stem);

}  // namespace tw::alias
