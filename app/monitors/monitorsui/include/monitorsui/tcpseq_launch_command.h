#pragma once

#include <optional>
#include <span>
#include <string>

#include "core/engine/engine_types.h"
#include "core/tcpseq/tcpseq_launch.h"

class QWidget;

namespace monitorsui {

// Command 32778 of a decoder window over the packets of its current page: the distinct
// addresses, the "Select IP Address" sheet, then every segment between the two hosts under the
// wait cursor. The hand-over records the page's packet count and `pathName`. Nothing when the
// page is empty, holds no two TCP hosts (1501), the sheet is cancelled or memory runs short.
std::optional<core::TcpSeqHandOver> LaunchTcpSequencer(
    std::span<const core::PacketEntry* const> packets, const std::string& pathName,
    QWidget* owner = nullptr);

}  // namespace monitorsui
