#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "msgbox/msgbox.h"
#include "netutil/attribute_mask.h"

namespace core {

constexpr uint32_t SEND_FRAME_BYTES = 1514;
constexpr uint32_t SEND_MIN_FRAME = 60;
constexpr int MSG_INVALID_PACKET = 1302;
constexpr int MSG_PACKET_TOO_SHORT = 1303;

// The frame of the packet editor: its bytes, their mask and n, the defined bytes from byte 0.
struct EditorFrame {
    std::array<uint8_t, SEND_FRAME_BYTES> data{};
    AttributeMask mask{};
    uint32_t length = 0;
};

// Defined bytes from byte 0 up to the first undefined one, at most SEND_FRAME_BYTES.
uint32_t DefinedLength(const AttributeMask& mask);

// Takes the frame out of the packet editor for Correct, Decoder and Start: warning 1302 for an
// empty editor, the editor's own pair and gap checks (they warn themselves), warning 1303 below
// SEND_MIN_FRAME bytes. Nothing when refused. `Editor` is the packet editor's model.
template <class Editor>
std::optional<EditorFrame> TakeEditorFrame(Editor& editor) {
    if (!editor.HasContent()) {
        WarningMessage(MSG_INVALID_PACKET);
        return std::nullopt;
    }
    if (!editor.CheckPairs() || !editor.CheckNoGap())
        return std::nullopt;
    EditorFrame frame;
    editor.GetData(frame.data.data(), &frame.mask);
    frame.length = DefinedLength(frame.mask);
    if (frame.length < SEND_MIN_FRAME) {
        WarningMessage(MSG_PACKET_TOO_SHORT);
        return std::nullopt;
    }
    return frame;
}

}  // namespace core
