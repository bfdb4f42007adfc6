#include "decoder_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableView>
#include <QTimer>
#include <cstring>
#include <fstream>

#include "core/decoder/marks.h"
#include "core/decoder/packet_search.h"
#include "core/decoder/text_exports.h"
#include "decoder_tools.h"
#include "decoderui/decoder_print.h"
#include "win_testing/scripted_presenter.h"

namespace {

using namespace decoder_testing;

class ScriptedPattern : public core::SearchPatternSource {
  public:
    explicit ScriptedPattern(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    int AskPattern(char* pattern) override {
        std::memcpy(pattern, bytes_.data(), bytes_.size());
        return static_cast<int>(bytes_.size());
    }

  private:
    std::vector<uint8_t> bytes_;
};

class DecoderTools : public DecoderWindowTest {
  protected:
    decoderui::CChildFrame* Open(const std::vector<Bytes>& frames) {
        EXPECT_TRUE(app.OpenDocumentFile(QString::fromStdString(WriteCapture(frames))));
        decoderui::CChildFrame* frame = LastFrame();
        app.m_pMainFrame->MdiArea()->setActiveSubWindow(frame);
        return frame;
    }
    bool Route(win::UINT id) { return app.m_pMainFrame->Router().Route(id); }
    static std::string ReadText(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    win_testing::ScriptedPresenter presenter;
};

TEST_F(DecoderTools, MarksStepAndDelete) {
    decoderui::CChildFrame* frame = Open({UdpFrame(), ArpFrame(), UdpFrame()});
    decoderui::CQuendleDoc* doc = DocOf(frame);
    ASSERT_TRUE(Route(core::ID_MARK_ALL));
    ASSERT_TRUE(Route(core::ID_REVERSE_MARKS));
    EXPECT_EQ(doc->Data().MarkCount(), 0u);
    frame->ListView()->SelectRow(1);
    emit frame->ListView()->Table()->doubleClicked(
        frame->ListView()->Table()->model()->index(1, 0));
    EXPECT_TRUE(core::IsMarked(doc->Data(), 1));
    frame->UpdatePanes();
    EXPECT_EQ(frame->findChild<QLabel*>("Pane59143")->text(), "Marks 1");
    frame->ListView()->SelectRow(2);
    ASSERT_TRUE(Route(core::ID_NEXT_MARKED));
    EXPECT_EQ(frame->ListView()->Table()->currentIndex().row(), 1);
    presenter.queueAnswer(win::IDYES);
    ASSERT_TRUE(Route(core::ID_DELETE_MARKED));
    EXPECT_EQ(frame->ListView()->Table()->model()->rowCount(), 2);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->Data().MarkCount(), 0u);
}

TEST_F(DecoderTools, SearchHitIsHighlightedAndScrolledIntoView) {
    Bytes big = UdpFrame();
    big.resize(1400, 0x11);
    big[1390] = 0xAB;
    big[1391] = 0xCD;
    decoderui::CChildFrame* frame = Open({UdpFrame(), big});
    frame->ListView()->SetSearchSource(std::make_unique<ScriptedPattern>(Bytes{0xAB, 0xCD}));
    Settle();
    ASSERT_TRUE(Route(core::ID_SEARCH));
    const core::DecoderDocument& data = DocOf(frame)->Data();
    EXPECT_EQ(frame->ListView()->Table()->currentIndex().row(), 1);
    EXPECT_EQ(data.GetCurrentPacket(), 1u);
    decoderui::HexArea* area = frame->HexView()->Area();
    area->viewport()->grab();
    ASSERT_EQ(data.Highlights().size(), 1u);
    EXPECT_EQ(data.Highlights()[0].firstByte, 1390u);
    const uint32_t hitLine = 1390 / 16;
    EXPECT_GT(area->Scroll().top, 0u);
    EXPECT_LE(area->Scroll().top, hitLine);
    EXPECT_LT(hitLine, area->Scroll().top + area->Scroll().visible);
}

TEST_F(DecoderTools, SummaryExportThroughTheSavingDialog) {
    Open({UdpFrame(), ArpFrame()});
    const auto path = dir.path() / "day.csv";
    presenter.queueFile(path.string());
    ASSERT_TRUE(Route(core::ID_SAVE_SUMMARY));
    const std::string text = ReadText(path);
    EXPECT_EQ(text.rfind("No,", 0), 0u) << text;
    EXPECT_NE(text.find("\r\n2,"), std::string::npos);
}

TEST_F(DecoderTools, PrintsTheSelectedPacketsToPdf) {
    decoderui::CChildFrame* frame = Open({UdpFrame(), ArpFrame()});
    frame->ListView()->Table()->selectAll();
    const std::vector<uint32_t> rows = decoderui::SelectedRows(*frame->ListView()->Table());
    ASSERT_EQ(rows, (std::vector<uint32_t>{0, 1}));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = ScreenshotPath("decoder_print.pdf");
    printer.setOutputFileName(pdf);
    const decoderui::DecoderPrintState state =
        decoderui::BeginPrinting(*DocOf(frame), printer, rows);
    EXPECT_GE(state.layout.PageCount(), 1u);
    EXPECT_GT(state.leftMargin, 0);
    ASSERT_TRUE(decoderui::PrintPages(*DocOf(frame), printer, rows));
    EXPECT_GT(std::filesystem::file_size(pdf.toStdString()), 1000u);

    QPrinter screen(QPrinter::ScreenResolution);
    QPrintPreviewDialog preview(&screen);
    QObject::connect(
        &preview, &QPrintPreviewDialog::paintRequested, &preview,
        [&](QPrinter* target) { decoderui::PrintPages(*DocOf(frame), *target, rows); });
    preview.resize(700, 800);
    preview.show();
    Settle(200);
    preview.grab().save(ScreenshotPath("decoder_print_preview.png"));
}

// The machine's printers as a test chooses, and any dialog that opens closed again, so that a
// print command that shows one does not wait.
class PrintSystem {
  public:
    explicit PrintSystem(bool printers) {
        decoderui::SetPrinterQuery([printers] { return printers; });
        closer_.setInterval(100);
        QObject::connect(&closer_, &QTimer::timeout, [] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                dialog->close();
        });
        closer_.start();
    }
    ~PrintSystem() { decoderui::SetPrinterQuery(nullptr); }

  private:
    QTimer closer_;
};

constexpr win::UINT kPrint = 57607;

TEST_F(DecoderTools, PrintWithoutAPrinterSaysSoAndLeavesTheWindowAsItIs) {
    decoderui::CChildFrame* frame = Open({UdpFrame(), ArpFrame()});
    frame->ListView()->Table()->selectAll();
    PrintSystem none(false);
    ASSERT_TRUE(Route(kPrint));
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].text, "No printer is available.");
    EXPECT_EQ(decoderui::SelectedRows(*frame->ListView()->Table()).size(), 2u);
    EXPECT_FALSE(DocOf(frame)->IsModified());
    EXPECT_EQ(DocOf(frame)->GetTitle(), "day.tnw");
}

TEST_F(DecoderTools, NothingSelectedPrintsNoPageAndSaysSo) {
    decoderui::CChildFrame* frame = Open({UdpFrame()});
    frame->ListView()->Table()->clearSelection();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::filesystem::path pdf = ScreenshotPath("decoder_print_nothing.pdf").toStdString();
    std::filesystem::remove(pdf);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    EXPECT_TRUE(decoderui::PrintPages(*DocOf(frame), printer, {}));
    EXPECT_FALSE(std::filesystem::exists(pdf));

    PrintSystem one(true);
    ASSERT_TRUE(Route(kPrint));
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].text, "No packet is selected to print.");
}

}  // namespace
