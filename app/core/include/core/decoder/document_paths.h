#pragma once

#include <cstdint>
#include <string>

namespace core {

// The index file beside a capture file: its extension replaced by "tnx" (added when it has
// none). A capture file that is itself named *.tnx gets ".tnx" appended, so that building the
// index never writes over the capture file.
std::string IndexPathFor(const std::string& capturePath);

// The name a page of a large file is saved under: the path without its extension, then
// "-<first>-<last>.tnw" ("day.tnw", packets 1 to 9999: "day-1-9999.tnw").
std::string PagePathFor(const std::string& capturePath, uint32_t firstNumber, uint32_t lastNumber);

}  // namespace core
