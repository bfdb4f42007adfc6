#pragma once

#include <string>

namespace win {

// Removes the variables with which whoever started the program could make it load code, or
// start a program, of their choosing.
void DropCallersLoadingVariables();

// HOME, USER and LOGNAME of the person the program now runs as.
void SetPersonsVariables(const std::string& name, const std::string& home);

}  // namespace win
