#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "controls_app.h"
#include "filterui/controls/packet_edit.h"
#include "ui/window_handle.h"
#include "win/virtual_keys.h"
#include "win_testing/build_folder.h"
#include "win_testing/fifo.h"
#include "win_testing/scripted_presenter.h"
#include "win_testing/stale_temporary.h"
#include "win_testing/temp_dir.h"

namespace {

using tw::controls::kPacketMode;
using tw::controls::kPatternMode;
using tw::controls::PacketEditModel;

// A model measured for 18 visible rows, with what it posts written down.
struct Editor {
    explicit Editor(int mode = kPatternMode, int rows = 18) {
        model.post = [this](unsigned message, uintptr_t wParam, intptr_t) {
            posted.emplace_back(message, wParam);
        };
        model.Init(mode, 52 * 8 + 20, (rows + 2) * 14 + 2, 8, 14);
        posted.clear();
    }
    void Type(const std::string& keys) {
        for (char key : keys)
            model.KeyDown(key == ' ' ? ui::VK_SPACE : key);
    }
    std::string Cells(int from, int count) const {
        return std::string(model.cells().begin() + from, model.cells().begin() + from + count);
    }

    PacketEditModel model;
    std::vector<std::pair<unsigned, uintptr_t>> posted;
};

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> FileImage(uint32_t tag, uint8_t fill, uint8_t maskFill, size_t size = 1710) {
    std::vector<uint8_t> bytes(1710, fill);
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(tag >> (8 * i));
    std::fill(bytes.begin() + 1518, bytes.end(), maskFill);
    bytes.resize(size);
    return bytes;
}

TEST(PacketEditModel, TypedDigitsDefineBytes) {
    Editor e;
    e.Type("0A1B");
    std::array<uint8_t, 1514> data;
    AttributeMask mask;
    e.model.GetData(data.data(), &mask);
    EXPECT_EQ(data[0], 0x0A);
    EXPECT_EQ(data[1], 0x1B);
    EXPECT_EQ(mask.words[0], 0xC0000000u);
    EXPECT_EQ(e.model.caret(), 4);
    EXPECT_TRUE(e.model.modified());
    EXPECT_EQ(e.posted.size(), 4u);
    EXPECT_EQ(e.posted[0].first, tw::controls::WM_PACKETEDIT_CHANGE);

    Editor lone;
    win_testing::ScriptedPresenter presenter;
    lone.Type("A");
    lone.model.GetData(data.data(), &mask);
    EXPECT_EQ(data[0], 0x0A);
    EXPECT_EQ(mask.words[0], 0x80000000u);
    EXPECT_EQ(lone.model.CheckPairs(), 0);
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].text, "Invalid data.");
    EXPECT_EQ(lone.model.caretCell(), 0);
}

TEST(PacketEditModel, DeleteAndInsertShiftEveryCell) {
    Editor e;
    std::array<uint8_t, 1514> data;
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i);
    AttributeMask all{};
    for (unsigned n = 0; n < 1514; ++n)
        SetAttribute(&all, n);
    e.model.SetData(data.data(), &all);
    EXPECT_FALSE(e.model.modified());  // pattern mode
    e.model.KeyDown(ui::VK_DELETE);
    EXPECT_EQ(e.Cells(0, 7), "0010203");
    EXPECT_EQ(e.model.cell(3026), '9');  // byte 1513 is E9
    EXPECT_EQ(e.model.cell(3027), '.');
    EXPECT_EQ(e.model.caret(), 0);
    e.model.KeyDown(ui::VK_INSERT);
    EXPECT_EQ(e.Cells(0, 4), ".001");
    EXPECT_EQ(e.model.cell(3027), '9');  // the '.' at the end was pushed out
}

TEST(PacketEditModel, EndHomeAndPagesKeepToTheRows) {
    Editor e;
    e.model.KeyDown(ui::VK_END);
    EXPECT_EQ(e.model.topRow() + e.model.visibleRows() - 1, 94);  // label 5E0 on the last row
    EXPECT_EQ(e.model.caretCell(), 3027);                         // low digit of byte 1513
    EXPECT_EQ(e.model.caretCell() / 2 - 94 * 16, 9);              // the tenth byte of its row
    ASSERT_FALSE(e.posted.empty());
    EXPECT_EQ(e.posted.back(),
              (std::pair<unsigned, uintptr_t>{tw::controls::WM_PACKETEDIT_SCROLL, 77}));
    e.model.KeyDown('5');  // typing on the last cell stays there
    EXPECT_EQ(e.model.caretCell(), 3027);
    e.model.KeyDown(ui::VK_RIGHT);
    EXPECT_EQ(e.model.caretCell(), 3027);
    e.model.KeyDown(ui::VK_DOWN);
    EXPECT_EQ(e.model.caretCell(), 3027);

    e.model.KeyDown(ui::VK_HOME);
    EXPECT_EQ(e.model.topRow(), 0);
    EXPECT_EQ(e.model.caretCell(), 0);
    e.model.KeyDown(ui::VK_NEXT);
    EXPECT_EQ(e.model.topRow(), 18);  // rows 18 to 35
    for (int i = 0; i < 10; ++i)
        e.model.PageDown();
    EXPECT_EQ(e.model.topRow(), 77);
    EXPECT_EQ(e.model.GetScrollMax(), 77);
    e.model.ScrollDown();
    EXPECT_EQ(e.model.topRow(), 77);
    e.model.KeyDown(ui::VK_PRIOR);
    EXPECT_EQ(e.model.topRow(), 59);
    e.model.ScrollTo(500);
    EXPECT_EQ(e.model.topRow(), 77);
}

TEST(PacketEditModel, CaretMovesScrollAtTheEdgesOfThePage) {
    Editor e;
    e.model.ScrollTo(1);
    e.model.Click(e.model.geometry().Cell(17, 31).x + 1, e.model.geometry().Cell(17, 31).y + 1);
    EXPECT_EQ(e.model.caretCell(), 18 * 32 + 31);  // last shown cell of the page
    e.posted.clear();
    e.model.KeyDown('7');
    EXPECT_EQ(e.model.topRow(), 2);
    EXPECT_EQ(e.model.caretCell(), 19 * 32);  // on the next cell, one row down
    e.model.KeyDown(ui::VK_LEFT);
    EXPECT_EQ(e.model.caretCell(), 18 * 32 + 31);
    e.model.KeyDown(ui::VK_HOME);
    e.model.KeyDown(ui::VK_NEXT);  // top row 18, caret on its first cell
    e.model.KeyDown(ui::VK_LEFT);
    EXPECT_EQ(e.model.topRow(), 17);
    EXPECT_EQ(e.model.caretCell(), 18 * 32 - 1);
    e.model.KeyDown(ui::VK_RIGHT);
    e.model.KeyDown(ui::VK_UP);  // from the second row of the page: no scroll
    EXPECT_EQ(e.model.topRow(), 17);
    EXPECT_EQ(e.model.caretCell(), 17 * 32);
    e.model.KeyDown(ui::VK_UP);  // from the top row: the view scrolls instead
    EXPECT_EQ(e.model.topRow(), 16);
    EXPECT_EQ(e.model.caretCell(), 16 * 32);

    // Backspace on the first shown cell deletes the cell before it and scrolls up.
    Editor b;
    b.model.ScrollTo(1);
    b.model.KeyDown('1');  // cell 32
    b.model.KeyDown(ui::VK_LEFT);
    b.model.KeyDown(ui::VK_BACK);
    EXPECT_EQ(b.model.topRow(), 0);
    EXPECT_EQ(b.model.cell(31), '1');
    EXPECT_EQ(b.model.caretCell(), 32);
    b.model.KeyDown(ui::VK_HOME);
    b.model.KeyDown(ui::VK_BACK);  // nothing before cell 0
    EXPECT_EQ(b.model.cell(31), '1');

    b.model.Wheel(true);
    EXPECT_EQ(b.model.topRow(), 3);
    b.model.Wheel(false);
    b.model.Wheel(false);
    EXPECT_EQ(b.model.topRow(), 0);
}

TEST(PacketEditModel, PatternFileHoldsTagDataAndMask) {
    win_testing::TempDir dir;
    win_testing::ScriptedPresenter presenter;
    Editor e;
    e.Type("C0A80001");
    const std::filesystem::path path = dir.path() / "four.pat";
    presenter.queueFile(path.string());
    EXPECT_EQ(e.model.Save(), 1);
    EXPECT_FALSE(e.model.modified());
    EXPECT_EQ(e.model.rememberedName(kPatternMode), path.string());
    ASSERT_EQ(presenter.fileDialogs().size(), 1u);
    const win::FileDialogRequest request = presenter.fileDialogs()[0];
    EXPECT_FALSE(request.open);
    EXPECT_EQ(request.defaultExtension, "pat");
    EXPECT_EQ(request.fileName, "Pattern");
    EXPECT_EQ(request.filter, "Pattern Files (*.pat)|*.pat|All Files (*.*)|*.*||");
    EXPECT_TRUE(request.overwritePrompt);

    const std::vector<uint8_t> bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), 1710u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<uint8_t>{0xC0, 0xC5, 0x00, 0x00, 0xC0, 0xA8, 0x00, 0x01}));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 1518, bytes.begin() + 1522),
              (std::vector<uint8_t>{0x00, 0x00, 0x00, 0xF0}));
    EXPECT_EQ(std::count(bytes.begin() + 1522, bytes.end(), 0), 1710 - 1522);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}),
              1);  // no temp left

    Editor back;
    EXPECT_EQ(back.model.LoadFile(path.string()), 1);
    EXPECT_EQ(back.Cells(0, 9), "C0A80001.");
    EXPECT_FALSE(back.model.modified());
}

TEST(PacketEditModel, WrongKindOrTagIsRefusedWithWarning1001) {
    win_testing::TempDir dir;
    win_testing::ScriptedPresenter presenter;
    const auto packetFile = dir.path() / "frame.pkt";
    WriteAll(packetFile, FileImage(tw::controls::kPacketFileTag, 0x11, 0xFF));

    Editor e;
    e.Type("12");
    EXPECT_EQ(e.model.LoadFile(packetFile.string()), 0);  // a .pkt in pattern mode
    EXPECT_EQ(e.Cells(0, 3), "12.");
    EXPECT_TRUE(e.model.modified());
    EXPECT_EQ(e.model.LoadFile("ab"), 0);  // too short to carry a kind
    EXPECT_EQ(e.Cells(0, 3), "12.");

    const auto disguised = dir.path() / "frame.PAT";
    WriteAll(disguised, FileImage(tw::controls::kPacketFileTag, 0x11, 0xFF));
    EXPECT_EQ(e.model.LoadFile(disguised.string()), 0);
    EXPECT_EQ(e.model.HasContent(), 0);  // left empty
    EXPECT_EQ(e.model.rememberedName(kPatternMode), disguised.string());

    const auto shown = presenter.shown();
    ASSERT_EQ(shown.size(), 3u);
    for (const auto& box : shown)
        EXPECT_EQ(box.text, "Unsupported file type.");
}

TEST(PacketEditModel, ShortFileGives207AndChangesNothing) {
    win_testing::TempDir dir;
    win_testing::ScriptedPresenter presenter;
    Editor e(kPacketMode);
    e.Type("AB");
    for (size_t size : {size_t{2}, size_t{4}, size_t{1517}, size_t{1709}}) {
        const auto path = dir.path() / ("cut" + std::to_string(size) + ".pkt");
        WriteAll(path, FileImage(tw::controls::kPacketFileTag, 0x22, 0xFF, size));
        EXPECT_EQ(e.model.LoadFile(path.string()), 0) << size;
        EXPECT_EQ(e.Cells(0, 3), "AB.") << size;
        EXPECT_EQ(e.model.rememberedName(kPacketMode), "Packet") << size;
    }
    const auto shown = presenter.shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, "File read error.");

    presenter.clear();
    EXPECT_EQ(e.model.LoadFile((dir.path() / "missing.pkt").string()), 0);
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].text, "File access error.");
    EXPECT_EQ(e.model.HasContent(), 0);  // a failed open leaves it cleared
}

TEST(PacketEditModel, APipeOrAFolderIsRefusedAtOpen) {
    win_testing::TempDir dir;
    const win_testing::Fifo fifo(dir.path() / "pipe.pkt");
    std::filesystem::create_directory(dir.path() / "folder.pkt");
    for (const auto& path : {fifo.path(), dir.path() / "folder.pkt"}) {
        win_testing::ScriptedPresenter presenter;
        Editor e(kPacketMode);
        EXPECT_EQ(e.model.LoadFile(path.string()), 0) << path;
        ASSERT_EQ(presenter.shown().size(), 1u) << path;
        EXPECT_EQ(presenter.shown()[0].text, "File access error.") << path;
    }
}

TEST(PacketEditModel, SavingRemovesWhatKilledSavesLeftBehind) {
    win_testing::TempDir dir;
    const auto path = dir.path() / "frame.pkt";
    const auto stale = win_testing::StaleTemporary(path);
    ASSERT_FALSE(stale.empty());
    Editor e(kPacketMode);
    e.Type("0102");
    ASSERT_EQ(e.model.SaveFile(path.string()), 1);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(PacketEditModel, MaskBitsPastTheFrameAreIgnored) {
    win_testing::TempDir dir;
    const auto path = dir.path() / "all.pkt";
    WriteAll(path, FileImage(tw::controls::kPacketFileTag, 0x5A, 0xFF));
    Editor e(kPacketMode);
    ASSERT_EQ(e.model.LoadFile(path.string()), 1);
    EXPECT_EQ(e.model.cell(0), '5');
    EXPECT_EQ(e.model.cell(3027), 'A');
    std::array<uint8_t, 1514> data;
    AttributeMask mask;
    e.model.GetData(data.data(), &mask);
    EXPECT_EQ(mask.words[47], 0xFFC00000u);  // bits 1504..1513 only
    EXPECT_EQ(CheckAttribute(&mask, 1514), 0);
}

TEST(PacketEditModel, FailedSaveKeepsTheModifiedFlagAndTheOldFile) {
    win_testing::TempDir dir;
    win_testing::ScriptedPresenter presenter;
    Editor e(kPacketMode);
    e.Type("0102");
    presenter.queueFile((dir.path() / "no-such-folder" / "x.pkt").string());
    EXPECT_EQ(e.model.SaveAs(), 0);
    EXPECT_EQ(e.model.Save(), 0);  // the queue is empty now: cancelled
    EXPECT_TRUE(e.model.modified());
    presenter.queueFile((dir.path() / "no-such-folder" / "x.pkt").string());
    EXPECT_EQ(e.model.Save(), 0);
    EXPECT_TRUE(e.model.modified());
    bool accessError = false;
    for (const auto& box : presenter.shown())
        accessError |= box.text == "File access error.";
    EXPECT_TRUE(accessError);

    // A long path is kept whole.
    std::filesystem::path deep = dir.path();
    for (int i = 0; i < 6; ++i)
        deep /= std::string(60, static_cast<char>('a' + i));
    std::filesystem::create_directories(deep);
    const std::filesystem::path target = deep / "frame.pkt";
    ASSERT_GT(target.string().size(), 255u);
    presenter.queueFile(target.string());
    EXPECT_EQ(e.model.Save(), 1);
    EXPECT_FALSE(e.model.modified());
    EXPECT_EQ(e.model.rememberedName(kPacketMode), target.string());
    EXPECT_EQ(ReadAll(target).size(), 1710u);
}

TEST(PacketEditModel, ConfirmSaveAsksAboutAGapInPacketMode) {
    win_testing::ScriptedPresenter presenter;
    Editor e(kPacketMode);
    e.Type("  01");  // byte 0 undefined, byte 1 defined
    presenter.queueAnswer(win::IDYES);
    presenter.queueAnswer(win::IDOK);  // the warning
    presenter.queueAnswer(win::IDNO);
    EXPECT_EQ(e.model.ConfirmSave(), 0);
    const auto shown = presenter.shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "Do you want to save the changes?");
    EXPECT_EQ(shown[0].caption, "Warning");
    EXPECT_EQ(shown[0].type, win::MB_YESNO | win::MB_ICONEXCLAMATION);
    EXPECT_EQ(shown[1].text, "Invalid data.");
    EXPECT_EQ(shown[2].text, "Incompleted packet.  Continue?");
    EXPECT_EQ(e.model.caretCell(), 2);  // on the first cell of the byte after the gap
    EXPECT_GE(presenter.pumpCalls(), 1);

    presenter.clear();
    presenter.queueAnswer(win::IDNO);
    EXPECT_EQ(e.model.ConfirmSave(), 1);
    EXPECT_FALSE(e.model.modified());  // No clears the flag in packet mode

    Editor half(kPatternMode);
    half.Type("1");
    presenter.clear();
    presenter.queueAnswer(win::IDYES);
    presenter.queueAnswer(win::IDOK);
    presenter.queueAnswer(win::IDYES);
    EXPECT_EQ(half.model.ConfirmSave(), 1);
    EXPECT_EQ(presenter.shown().back().text, "Invalid packet. Continue?");
}

TEST(PacketEditModel, OpenFileOffersNoNameInPacketModeAndLoadsTheChoice) {
    win_testing::TempDir dir;
    win_testing::ScriptedPresenter presenter;
    const auto path = dir.path() / "frame.pkt";
    WriteAll(path, FileImage(tw::controls::kPacketFileTag, 0x33, 0x00));
    Editor e(kPacketMode);
    presenter.queueFile(path.string());
    EXPECT_EQ(e.model.OpenFile(), 1);
    ASSERT_EQ(presenter.fileDialogs().size(), 1u);
    EXPECT_TRUE(presenter.fileDialogs()[0].open);
    EXPECT_TRUE(presenter.fileDialogs()[0].fileName.empty());
    EXPECT_EQ(presenter.fileDialogs()[0].defaultExtension, "pkt");
    EXPECT_EQ(e.model.rememberedName(kPacketMode), path.string());
    EXPECT_EQ(e.model.HasContent(), 0);  // its mask defines nothing
    EXPECT_EQ(e.model.OpenFile(), 0);    // cancelled
}

// The window the editor notifies, counting what reaches it.
struct NotifyWindow : QObject {
    NotifyWindow() {
        ui::OnMessage(this, tw::controls::WM_PACKETEDIT_SCROLL, [this](ui::WPARAM row, ui::LPARAM) {
            rows.push_back(static_cast<int>(row));
        });
        ui::OnMessage(this, tw::controls::WM_PACKETEDIT_CHANGE,
                      [this](ui::WPARAM, ui::LPARAM) { ++changes; });
    }
    std::vector<int> rows;
    int changes = 0;
};

TEST(PacketEdit, TypingIntoTheWidgetPostsToTheOwnerAndIsSavedAsAScreenshot) {
    EnsureControlsApp();
    QWidget page;
    auto* edit = new CPacketEdit(&page);
    auto* layout = new QVBoxLayout(&page);
    layout->addWidget(edit);
    edit->setFixedSize(edit->SizeForRows(18));
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    NotifyWindow notify;
    edit->Init(&notify, kPatternMode);
    EXPECT_EQ(edit->model().visibleRows(), 18);
    EXPECT_EQ(edit->GetScrollMax(), 77);
    edit->setFocus();

    QTest::keyClicks(edit, "0a1b");
    QTest::keyClick(edit, Qt::Key_Space);
    QTest::keyClick(edit, Qt::Key_5, Qt::KeypadModifier);
    QTest::keyClicks(edit, "45000054");
    std::array<uint8_t, 1514> data;
    AttributeMask mask;
    edit->GetData(data.data(), &mask);
    EXPECT_EQ(data[0], 0x0A);
    EXPECT_EQ(data[1], 0x1B);
    EXPECT_EQ(data[2], 0x00);  // first cell empty: not defined
    EXPECT_EQ(CheckAttribute(&mask, 2), 0);
    EXPECT_EQ(data[3], 0x45);
    EXPECT_EQ(mask.words[0], 0xDE000000u);  // bytes 0, 1, 3..6

    // A click on a cell, then a key: the caret went there.
    const auto cell = edit->model().geometry().Cell(2, 6);
    QTest::mouseClick(edit, Qt::LeftButton, {},
                      edit->contentsRect().topLeft() + QPoint(cell.x + 2, cell.y + 2));
    QTest::keyClicks(edit, "ff");
    EXPECT_EQ(edit->model().cell(2 * 32 + 6), 'F');
    QCoreApplication::processEvents();
    EXPECT_EQ(notify.changes, 16);

    const QDir shots(QString::fromStdString(win_testing::BuildPath("screenshots")));
    shots.mkpath(".");
    ASSERT_TRUE(page.grab().save(shots.filePath("packet_edit.png")));

    QTest::keyClick(edit, Qt::Key_PageDown);
    QTest::keyClick(edit, Qt::Key_End);
    QCoreApplication::processEvents();
    EXPECT_EQ(notify.rows, (std::vector<int>{18, 77}));
    ASSERT_TRUE(page.grab().save(shots.filePath("packet_edit_end.png")));
}

}  // namespace
