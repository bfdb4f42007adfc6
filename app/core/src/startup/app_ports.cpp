#include "core/startup/app_core.h"

namespace core {

// The application-port table keeps its defaults until its file reader is wired in here.
void QuendleCore::ReadApplicationPorts() {}

}  // namespace core
