#include "core/decoder/document_paths.h"

#include <cstdio>

namespace core {
namespace {

// Where the extension's dot is, or npos. A dot that opens the name is not an extension.
size_t ExtensionDot(const std::string& path) {
    size_t separator = path.find_last_of("\\/");
    size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= nameStart)
        return std::string::npos;
    return dot;
}

std::string WithoutExtension(const std::string& path) {
    size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

}  // namespace

std::string IndexPathFor(const std::string& capturePath) {
    std::string index = WithoutExtension(capturePath) + ".tnx";
    if (index == capturePath)
        index += ".tnx";
    return index;
}

std::string PagePathFor(const std::string& capturePath, uint32_t firstNumber, uint32_t lastNumber) {
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, "-%u-%u.tnw", firstNumber, lastNumber);
    return WithoutExtension(capturePath) + suffix;
}

}  // namespace core
