#pragma once

#include <memory>

namespace shell {
class CQuendleApp;
}
namespace core {
struct PacketEntry;
}

namespace decoderui {

// Gives the decoder window type (template 129) its document, frame, view and menus.
void RegisterDecoderWindow(shell::CQuendleApp& app);

}  // namespace decoderui
