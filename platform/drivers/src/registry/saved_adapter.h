#pragma once

#include <string>

// The adapter the program's settings name ("Adapter" under its product key), read by the
// stand-in at start-up so that an interface that is away is offered only when it is wanted.
namespace drivers {

// The saved adapter name; empty when none is saved.
std::string SavedAdapterName();

}  // namespace drivers
