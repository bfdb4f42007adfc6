#pragma once

#include "drivers/boot.h"

namespace capture {

// Runs the body of an export: the platform is started first, and no exception leaves the
// library (the export's failure result stands for it).
template <typename Result, typename Body>
Result Exported(Result failure, Body&& body) noexcept {
    try {
        drivers::Boot();
        return body();
    } catch (...) {
        return failure;
    }
}

template <typename Body>
void ExportedVoid(Body&& body) noexcept {
    try {
        drivers::Boot();
        body();
    } catch (...) {
    }
}

}  // namespace capture
