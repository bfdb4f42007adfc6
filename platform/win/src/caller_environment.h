#pragma once

#include <string>

namespace win {

// Removes XDG_CONFIG_HOME: started on a person's behalf, the program keeps its settings in the
// person's own home, not in a folder of the environment it was started from (a root shell's).
void DropCallersSettingsFolder();

// HOME, USER and LOGNAME of the person the program now runs as.
void SetPersonsVariables(const std::string& name, const std::string& home);

}  // namespace win
