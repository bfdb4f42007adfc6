#pragma once

#include <optional>
#include <string>
#include <variant>

#include "core/send/frame_take.h"
#include "core/send/send_settings.h"
#include "core/send/send_thread.h"

namespace core {

// Start: the frame taken as for Decoder, then the interval and, in Counter mode, the count
// (warning 1102 when one is not valid). Nothing when refused; every warning is already shown.
template <class Editor>
std::optional<SendPlan> PrepareSend(Editor& editor, const std::string& interval, bool counterMode,
                                    const std::string& counter) {
    auto frame = TakeEditorFrame(editor);
    if (!frame)
        return std::nullopt;
    auto settings = ReadSendSettings(interval, counterMode, counter);
    if (auto* error = std::get_if<int>(&settings)) {
        WarningMessage(*error);
        return std::nullopt;
    }
    const auto& read = std::get<SendSettings>(settings);
    return SendPlan{
        {frame->data.begin(), frame->data.begin() + frame->length}, read.intervalMs, read.count};
}

// WM_SEND_DONE on the panel: error 301, once, when any send of the run failed.
void ReportSendDone(uint32_t failed);

}  // namespace core
