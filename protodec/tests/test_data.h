#pragma once

// Where the decoder tests' data lies: in the source tree the build tree was made from, found at
// run time (no path is compiled in).

#include <filesystem>

#include "win_testing/build_folder.h"

namespace testdata {

// Captures, expected lines and digests (protodec/tests/data).
inline std::filesystem::path DataFolder() {
    return win_testing::SourceFolder() / "protodec" / "tests" / "data";
}

// The decoder fuzz target's seed inputs, which the expected-text and digest tests decode too.
inline std::filesystem::path DecoderCorpusFolder() {
    return win_testing::SourceFolder() / "fuzz" / "corpus" / "decoder";
}

}  // namespace testdata
