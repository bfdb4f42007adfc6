#include "caller_environment.h"

#include <cstdlib>

namespace win {

// The rest of the environment stays: the process started on the person's behalf holds no right
// (the rights keeper does, started with no variable at all), so what the person's variables and
// options make it load runs as the person, with no more than the person has.
void DropCallersSettingsFolder() {
    ::unsetenv("XDG_CONFIG_HOME");
}

void SetPersonsVariables(const std::string& name, const std::string& home) {
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("USER", name.c_str(), 1);
    ::setenv("LOGNAME", name.c_str(), 1);
}

}  // namespace win
