#pragma once

// Before any Qt header: the capture fixtures name a variable `slots`.
#include "capture_fixtures.h"

#include <QElapsedTimer>

#include "decoderui/child_frame.h"
#include "decoderui/decoder_views.h"
#include "decoderui/decoder_window.h"
#include "decoderui/quendle_doc.h"
#include "shell/main_frame.h"
#include "shell/quendle_app.h"
#include "shell_fixture.h"
#include "win_testing/temp_dir.h"

namespace decoder_testing {

using core_testing::Bytes;

// Ethernet II, IPv4, UDP 1025 -> 53, four payload bytes.
inline Bytes UdpFrame() {
    return {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x00, 0x66, 0x77, 0x88, 0x99, 0xAA,
            0x08, 0x00, 0x45, 0x00, 0x00, 0x20, 0x00, 0x01, 0x00, 0x00, 0x40, 0x11,
            0x00, 0x00, 0xC0, 0xA8, 0x00, 0x01, 0xC0, 0xA8, 0x00, 0x02, 0x04, 0x01,
            0x00, 0x35, 0x00, 0x0C, 0x00, 0x00, 0xDE, 0xAD, 0xBE, 0xEF};
}

// An ARP request from 192.168.0.1 for 192.168.0.2.
inline Bytes ArpFrame() {
    return {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x66, 0x77, 0x88, 0x99, 0xAA, 0x08, 0x06,
            0x00, 0x01, 0x08, 0x00, 0x06, 0x04, 0x00, 0x01, 0x00, 0x66, 0x77, 0x88, 0x99, 0xAA,
            0xC0, 0xA8, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0xA8, 0x00, 0x02};
}

// A version-1 capture file of the given frames.
inline Bytes CaptureOf(const std::vector<Bytes>& frames) {
    Bytes file = core_testing::Magic(1);
    uint32_t number = 0;
    for (const Bytes& frame : frames) {
        core_testing::Put16(file, static_cast<uint16_t>(frame.size()));
        core_testing::Put32(file, 0x60000000 + number);
        core_testing::Put32(file, number++);
        file.insert(file.end(), frame.begin(), frame.end());
    }
    core_testing::AppendEnd(file);
    return file;
}

// The started program with the decoder window type, on a set-up machine.
class DecoderWindowTest : public shell_testing::RunningShell {
  protected:
    void SetUp() override {
        RunningShell::SetUp();
        decoderui::RegisterDecoderWindow(app);
        app.m_pMainFrame->resize(1280, 900);
        app.m_pMainFrame->show();
    }
    std::string WriteCapture(const std::vector<Bytes>& frames, const char* name = "day.tnw") {
        const auto path = dir.path() / name;
        core_testing::WriteFile(path, CaptureOf(frames));
        return path.string();
    }
    // The decoder frame opened last.
    decoderui::CChildFrame* LastFrame() const {
        if (app.m_DecoderFrames.empty())
            return nullptr;
        return dynamic_cast<decoderui::CChildFrame*>(app.m_DecoderFrames.back().data());
    }
    decoderui::CQuendleDoc* DocOf(decoderui::CChildFrame* frame) const {
        return static_cast<decoderui::CQuendleDoc*>(frame->GetActiveDocument());
    }

    win_testing::TempDir dir;
};

}  // namespace decoder_testing
