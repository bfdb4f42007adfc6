#include "decoder_fixture.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include "core/decoder/decoder_commands.h"
#include "core/engine/capture_engine.h"
#include "summary_model.h"

namespace {

using namespace decoder_testing;

class DecoderWindow : public DecoderWindowTest {};

QStringList PaneTexts(decoderui::CChildFrame* frame) {
    QStringList texts;
    for (int id : {59146, 59144, 59142, 59143})
        texts << frame->findChild<QLabel*>(QString("Pane%1").arg(id))->text();
    return texts;
}

// The first tree item whose line describes frame bytes, searched depth first.
QTreeWidgetItem* ItemWithBytes(decoderui::CAnalyzeView* view, const core::DecoderDocument& data) {
    for (size_t line = 0;; ++line) {
        QTreeWidgetItem* item = view->ItemOfLine(line);
        if (!item && line > 200)
            return nullptr;
        if (item && item->parent()) {
            view->Tree()->setCurrentItem(item);
            if (!data.Highlights().empty())
                return item;
        }
    }
}

TEST_F(DecoderWindow, OpensCaptureFileWithListTreeAndDump) {
    const std::string path = WriteCapture({UdpFrame(), ArpFrame(), UdpFrame()});
    ASSERT_TRUE(app.OpenDocumentFile(QString::fromStdString(path)));
    decoderui::CChildFrame* frame = LastFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(app.m_DecoderFrames.size(), 1u);
    decoderui::CQuendleDoc* doc = DocOf(frame);
    EXPECT_EQ(doc->GetTitle(), "day.tnw");
    EXPECT_EQ(frame->ToolBar()->objectName(), "ToolBar135");
    EXPECT_EQ(frame->Splitter()->count(), 3);
    Settle();
    EXPECT_EQ(PaneTexts(frame), (QStringList{"Capture off", "Filter off", "Packets 3", "Marks 0"}));

    QTableView* table = frame->ListView()->Table();
    app.m_pMainFrame->activateWindow();
    Settle();
    app.m_pLastDecoderFrame = nullptr;
    frame->TreeView()->Tree()->setFocus();
    Settle();
    EXPECT_EQ(app.m_pLastDecoderFrame.data(), frame);
    ASSERT_EQ(table->model()->rowCount(), 3);
    EXPECT_EQ(table->currentIndex().row(), 0);
    EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString(), "Mark");
    EXPECT_GT(frame->TreeView()->Tree()->topLevelItemCount(), 2);
    EXPECT_GT(frame->HexView()->Area()->Scroll().lines, 1u);

    // The sizes of the three rows are equal, a pixel or two apart.
    const QList<int> sizes = frame->Splitter()->sizes();
    EXPECT_LE(std::abs(sizes[0] - sizes[2]), 2);

    QTreeWidgetItem* item = ItemWithBytes(frame->TreeView(), doc->Data());
    ASSERT_NE(item, nullptr);
    frame->TreeView()->Tree()->scrollToItem(item);
    Settle();
    frame->grab().save(ScreenshotPath("decoder_window.png"));
}

TEST_F(DecoderWindow, ScrollingFormatsOnlyTheRowsShown) {
    ASSERT_TRUE(app.OpenDocumentFile(
        QString::fromStdString(WriteCapture(std::vector<Bytes>(3000, UdpFrame())))));
    decoderui::CChildFrame* frame = LastFrame();
    ASSERT_NE(frame, nullptr);
    QTableView* table = frame->ListView()->Table();
    auto* model = static_cast<decoderui::SummaryModel*>(table->model());
    ASSERT_EQ(model->rowCount(), 3000);
    frame->grab();
    const int visibleRows = table->viewport()->height() / table->rowHeight(0) + 2;
    const uint64_t before = model->TextsAsked();
    for (int page = 0; page < 5; ++page) {
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->value() + visibleRows);
        table->viewport()->grab();
    }
    const uint64_t asked = model->TextsAsked() - before;
    EXPECT_GT(asked, 0u);
    // Five pages of the shown rows' cells, each painted at most twice, whatever the row count.
    EXPECT_LE(asked, uint64_t(5 * 2 * visibleRows * model->columnCount()));
}

TEST_F(DecoderWindow, RowSelectionMakesTheCurrentPacket) {
    ASSERT_TRUE(
        app.OpenDocumentFile(QString::fromStdString(WriteCapture({UdpFrame(), ArpFrame()}))));
    decoderui::CChildFrame* frame = LastFrame();
    core::DecoderDocument& data = DocOf(frame)->Data();
    const QString udpBanner = frame->TreeView()->Tree()->topLevelItem(0)->text(0);
    frame->ListView()->SelectRow(1);
    EXPECT_EQ(data.GetCurrentPacket(), 1u);
    EXPECT_EQ(data.SelectedRow(), 1);
    EXPECT_EQ(data.TreeDirty(), 0);
    bool sawArp = false;
    for (int i = 0; i < frame->TreeView()->Tree()->topLevelItemCount(); ++i)
        sawArp = sawArp || frame->TreeView()->Tree()->topLevelItem(i)->text(0).contains("ARP");
    EXPECT_TRUE(sawArp);
    // The ARP row is drawn in its protocol's colour, the UDP row in UDP's.
    EXPECT_EQ(frame->ListView()->Model()->Colour(0), 0x008000u);
    EXPECT_EQ(frame->ListView()->Model()->Colour(1), 0x000080u);
}

bool ShowsArp(decoderui::CChildFrame* frame) {
    QTreeWidget* tree = frame->TreeView()->Tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(0).contains("ARP"))
            return true;
    }
    return false;
}

TEST_F(DecoderWindow, PanesShowTheRowClickedAfterEveryRowWasSelected) {
    ASSERT_TRUE(app.OpenDocumentFile(
        QString::fromStdString(WriteCapture({UdpFrame(), UdpFrame(), ArpFrame()}))));
    decoderui::CChildFrame* frame = LastFrame();
    app.m_pMainFrame->MdiArea()->setActiveSubWindow(frame);
    Settle();
    QTableView* table = frame->ListView()->Table();
    const core::DecoderDocument& data = DocOf(frame)->Data();
    auto click = [table](int row) {
        const QModelIndex index = table->model()->index(row, 1);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
    };
    click(2);
    EXPECT_EQ(data.GetCurrentPacket(), 2u);
    EXPECT_TRUE(ShowsArp(frame));
    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(table->selectionModel()->selectedRows().size(), 3);
    click(0);
    ASSERT_EQ(table->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(data.GetCurrentPacket(), 0u);
    EXPECT_EQ(data.SelectedRow(), 0);
    EXPECT_FALSE(ShowsArp(frame));
}

TEST_F(DecoderWindow, DumpClickSelectsTheCoveringTreeLine) {
    ASSERT_TRUE(app.OpenDocumentFile(QString::fromStdString(WriteCapture({UdpFrame()}))));
    decoderui::CChildFrame* frame = LastFrame();
    decoderui::HexArea* area = frame->HexView()->Area();
    Settle();
    // Byte 0x24 (the UDP destination port) sits on line 2, cell 4.
    const int x = core::HexColumnOfByte(4) * area->CharWidth() + area->CharWidth() / 2;
    const int y = 2 * area->CharHeight() + area->CharHeight() / 2;
    QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, QPoint(x, y));
    QTreeWidgetItem* current = frame->TreeView()->Tree()->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_NE(current->parent(), nullptr);
    const core::DecoderDocument& data = DocOf(frame)->Data();
    ASSERT_FALSE(data.Highlights().empty());
    EXPECT_LE(data.Highlights().back().firstByte, 0x24u);
    EXPECT_GE(data.Highlights().back().lastByte, 0x24u);
    // The character part of the dump selects nothing.
    frame->TreeView()->Tree()->setCurrentItem(nullptr);
    QTest::mouseClick(area->viewport(), Qt::LeftButton, {},
                      QPoint(core::CharColumnOfByte(4) * area->CharWidth() + 3, y));
    EXPECT_EQ(frame->TreeView()->Tree()->currentItem(), nullptr);
}

TEST_F(DecoderWindow, UnreadableFileOpensNoWindowAndClosingForgetsTheFrame) {
    core_testing::WriteFile(dir.path() / "bad.tnw", Bytes{1, 2, 3});
    EXPECT_FALSE(app.OpenDocumentFile(QString::fromStdString((dir.path() / "bad.tnw").string())));
    EXPECT_TRUE(app.m_DecoderFrames.empty());
    ASSERT_TRUE(app.OpenDocumentFile(QString::fromStdString(WriteCapture({UdpFrame()}))));
    QPointer<decoderui::CChildFrame> frame = LastFrame();
    QPointer<ui::CDocument> doc = frame->GetActiveDocument();
    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(doc.isNull());
    EXPECT_TRUE(app.m_DecoderFrames.empty());
}

}  // namespace

namespace {

using namespace decoder_testing;

TEST_F(DecoderWindow, PagesOfALargerFileRefillTheList) {
    app.m_Engine.ChangeSettings([&](SystemSettings& settings) { settings.PacketNum = 2; });
    ASSERT_TRUE(app.OpenDocumentFile(
        QString::fromStdString(WriteCapture({UdpFrame(), ArpFrame(), UdpFrame()}))));
    decoderui::CChildFrame* frame = LastFrame();
    app.m_pMainFrame->MdiArea()->setActiveSubWindow(frame);
    decoderui::CQuendleDoc* doc = DocOf(frame);
    EXPECT_EQ(doc->GetTitle(), "day-1-2.tnw");
    const ui::CommandRouter& router = app.m_pMainFrame->Router();
    EXPECT_FALSE(router.Query(core::ID_LOAD_PREVIOUS).enabled());
    ASSERT_TRUE(router.Query(core::ID_LOAD_NEXT).enabled());
    ASSERT_TRUE(router.Route(core::ID_LOAD_NEXT));
    EXPECT_EQ(frame->ListView()->Table()->model()->rowCount(), 1);
    EXPECT_EQ(doc->GetTitle(), "day-3-3.tnw");
    EXPECT_FALSE(router.Query(core::ID_LOAD_NEXT).enabled());
    ASSERT_TRUE(router.Route(core::ID_LOAD_PREVIOUS));
    EXPECT_EQ(frame->ListView()->Table()->model()->rowCount(), 2);
    EXPECT_EQ(doc->GetTitle(), "day-1-2.tnw");
}

}  // namespace

namespace {

using namespace decoder_testing;

QAction* ToolAction(decoderui::CChildFrame* frame, win::UINT id) {
    for (QAction* action : frame->ToolBar()->actions()) {
        if (ui::CommandIdOf(action) == id)
            return action;
    }
    return nullptr;
}

TEST_F(DecoderWindow, HdCaptureWindowNamesItsPageOnce) {
    app.m_Engine.ChangeSettings([&](SystemSettings& settings) { settings.PacketNum = 2; });
    const std::string path = WriteCapture({UdpFrame(), ArpFrame(), UdpFrame()}, "s2.tnw");
    app.m_Engine.HdWriter().ArmHdCapture(path);
    app.m_Engine.SetNewDocMode(core::NEW_DOC_HD_FILE);
    ui::CDocTemplate* decoder = app.FindTemplate(129);
    ASSERT_NE(decoder, nullptr);
    ASSERT_NE(decoder->OpenDocumentFile(app.m_pMainFrame->MdiArea(), QString()), nullptr);
    decoderui::CChildFrame* frame = LastFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(DocOf(frame)->GetTitle(), "s2-1-2.tnw");
    EXPECT_EQ(QFileInfo(DocOf(frame)->GetPathName()).fileName(), "s2-1-2.tnw");
    EXPECT_EQ(frame->ListView()->Table()->model()->rowCount(), 2);
}

TEST_F(DecoderWindow, EachToolbarShowsAndRunsItsOwnWindow) {
    app.m_Engine.ChangeSettings([&](SystemSettings& settings) { settings.PacketNum = 2; });
    ASSERT_TRUE(app.OpenDocumentFile(
        QString::fromStdString(WriteCapture({UdpFrame(), ArpFrame(), UdpFrame()}, "paged.tnw"))));
    decoderui::CChildFrame* paged = LastFrame();
    ASSERT_TRUE(
        app.OpenDocumentFile(QString::fromStdString(WriteCapture({UdpFrame()}, "one.tnw"))));
    decoderui::CChildFrame* single = LastFrame();
    QAction* pagedNext = ToolAction(paged, core::ID_LOAD_NEXT);
    QAction* singleNext = ToolAction(single, core::ID_LOAD_NEXT);
    ASSERT_TRUE(pagedNext && singleNext);

    app.m_pMainFrame->MdiArea()->setActiveSubWindow(paged);
    SettleIdle();
    EXPECT_TRUE(pagedNext->isEnabled());
    EXPECT_FALSE(singleNext->isEnabled());

    // The button of the window behind runs on that window.
    app.m_pMainFrame->MdiArea()->setActiveSubWindow(single);
    SettleIdle();
    EXPECT_TRUE(pagedNext->isEnabled());
    pagedNext->trigger();
    EXPECT_EQ(DocOf(paged)->GetTitle(), "paged-3-3.tnw");
    EXPECT_EQ(DocOf(single)->GetTitle(), "one.tnw");
    EXPECT_EQ(app.m_pMainFrame->MdiArea()->activeSubWindow(), paged);
    SettleIdle();
    EXPECT_FALSE(pagedNext->isEnabled());

    // Auto Scroll shows its state as a pressed button.
    QAction* autoScroll = ToolAction(single, core::ID_AUTO_SCROLL);
    ASSERT_NE(autoScroll, nullptr);
    EXPECT_TRUE(autoScroll->isChecked());
    autoScroll->trigger();
    SettleIdle();
    EXPECT_EQ(DocOf(single)->Data().m_bAutoScroll, 0);
    EXPECT_FALSE(autoScroll->isChecked());
    EXPECT_TRUE(ToolAction(paged, core::ID_AUTO_SCROLL)->isChecked());
}

}  // namespace
