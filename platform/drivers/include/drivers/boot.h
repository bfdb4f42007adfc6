#pragma once

#include "tw/export.h"

// The stand-in's start-up: registers the capture drivers with the platform, builds the adapters
// (the network interfaces that can be captured on, then the simulated segment) and describes
// them in the registry the way each Windows family has them. Runs once per process; every later
// call returns at once. Under the test runner (TARNWICK_TEST set) no interface is taken.
namespace drivers {

TW_API void Boot();

}  // namespace drivers
