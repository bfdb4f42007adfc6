#include "core/settings/app_ports.h"
#include "core/file_message.h"
#include "core/startup/app_core.h"

namespace core {

// Not found is silent; other failures show their message, and the records read replace the
// defaults.
void QuendleCore::ReadApplicationPorts() {
    ShowFileMessage(ReadAppPortTable(m_Engine.CopySettings().InstallDir, m_Engine.m_pAppPortTable));
}

}  // namespace core
