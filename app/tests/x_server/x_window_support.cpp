#include "x_window_support.h"

#include <QDir>
#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>
#include <fstream>
#include <vector>

#include "win_testing/build_folder.h"
#include "window_types.h"

namespace x_testing {

void WriteCaptureFile(const std::string& path, uint32_t count) {
    std::vector<uint8_t> file = {0xC9, 0xD8, 0x00, 0x02};
    auto put = [&file](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    for (uint32_t n = 0; n < count; ++n) {
        put(60, 2);
        put(1000 + n, 4);
        put(n, 4);
        for (uint32_t i = 0; i < 60; ++i)
            file.push_back(static_cast<uint8_t>(n * 7 + i));
    }
    file.insert(file.end(), 10, 0);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
}

QString ScreenName() {
    const QSize size = QGuiApplication::primaryScreen()->size();
    return QString("%1x%2").arg(size.width()).arg(size.height());
}

QPixmap SaveScreen(const QString& name) {
    const QString folder = QString::fromStdString(win_testing::BuildPath("screenshots"));
    QDir().mkpath(folder);
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    EXPECT_TRUE(screen.save(folder + "/x_" + name + ".png"));
    return screen;
}

void ProgramOnX::SetUp() {
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X server (run by windows_on_x_server.sh)";
    SetUpOnX();
}

void ProgramOnX::TearDown() {
    if (!frame_)
        return;
    frame_->EndSession();
    Settle(50);
    app_.ExitInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ProgramOnX::Launch(const std::string& fileName) {
    RegisterWindowTypes(app_);
    core::CommandLineInfo line;
    line.splash = false;
    line.fileName = fileName;
    ASSERT_EQ(app_.InitInstance(line), win::TRUE);
    frame_ = app_.m_pMainFrame;
    ASSERT_NE(frame_, nullptr);
}

void ProgramOnX::StartOnCaptureFile() {
    file_ = (files_.path() / "day.tnw").string();
    WriteCaptureFile(file_, 20);
    ASSERT_NO_FATAL_FAILURE(Launch(file_));
    ASSERT_TRUE(WaitFor([this] { return frame_->isMaximized() && frame_->isActiveWindow(); }));
}

void ProgramOnX::TakeDecoder() {
    ASSERT_EQ(app_.m_DecoderFrames.size(), 1u);
    decoder_ = app_.m_DecoderFrames.front();
}

void ProgramOnX::Steady() const {
    QSize last;
    int same = 0;
    for (int i = 0; i < 100 && same < 5; ++i) {
        Settle(50);
        const QSize now = Client();
        same = now == last ? same + 1 : 0;
        last = now;
    }
}

QSize ProgramOnX::Client() const {
    return frame_->MdiArea()->viewport()->size();
}

}  // namespace x_testing
