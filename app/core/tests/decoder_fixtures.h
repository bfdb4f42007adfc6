#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture_fixtures.h"
#include "core/decoder/decoder_document.h"
#include "core/settings.h"
#include "protodec/classifier.h"
#include "win_testing/scripted_presenter.h"
#include "win_testing/temp_dir.h"

namespace core_testing {

// Settings whose page holds `packets`.
inline SystemSettings PageOf(uint32_t packets) {
    SystemSettings settings;
    settings.PacketNum = packets;
    return settings;
}

// Appends a classified packet holding `frame`.
inline void AddPacket(core::DecoderDocument& document, const Bytes& frame, bool marked = false) {
    PacketCheckInfo info{};
    CheckPacket(frame.data(), static_cast<int>(frame.size()), &info);
    info.markFlag = marked ? 1 : 0;
    document.AppendPacket(core::NewPacketEntry(info, {0x60000000, document.PacketCount()},
                                               frame.data(), static_cast<uint32_t>(frame.size())));
}

// A folder of capture files and the boxes shown meanwhile.
class DecoderFileTest : public ::testing::Test {
  protected:
    std::string Write(const Bytes& bytes, const std::string& name = "day.tnw") {
        auto path = dir.path() / name;
        WriteFile(path, bytes);
        return path.string();
    }
    std::string PathOf(const std::string& name) const { return (dir.path() / name).string(); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& box : presenter.shown())
            texts.push_back(box.text);
        return texts;
    }

    win_testing::TempDir dir;
    win_testing::ScriptedPresenter presenter;
};

}  // namespace core_testing
