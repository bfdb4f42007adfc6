#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <string_view>

#include "decoderui/decoder_views.h"
#include "decoderui/quendle_doc.h"
#include "shell/quendle_app.h"
#include "ui/code_page.h"
#include "ui/fonts.h"

namespace decoderui {
namespace {

constexpr double kDumpPoints = 11;
// Highlighted bytes: black on silver.
constexpr uint32_t kHighlightText = 7;
constexpr uint32_t kHighlightBack = 10;
constexpr uint32_t kWindowText = 100;
constexpr uint32_t kWindow = 101;

std::string_view ColumnsOf(const char* text, int begin, int end) {
    const std::string_view line(text ? text : "");
    if (begin >= static_cast<int>(line.size()) || end <= begin)
        return {};
    return line.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

QColor ColourOf(uint32_t code, const QPalette& palette) {
    const core::CellColour colour = core::CellColourOfCode(code);
    switch (colour.system) {
        case core::SystemColour::WindowText:
            return palette.color(QPalette::Active, QPalette::Text);
        case core::SystemColour::HighlightText:
            return palette.color(QPalette::Active, QPalette::HighlightedText);
        case core::SystemColour::Highlight:
            return palette.color(QPalette::Active, QPalette::Highlight);
        case core::SystemColour::Window:
            return palette.color(QPalette::Active, QPalette::Base);
        default:
            return QColor(colour.rgb & 0xFF, (colour.rgb >> 8) & 0xFF, (colour.rgb >> 16) & 0xFF);
    }
}

// Draws text cells of dump lines in numbered colours.
class CLinePainter {
  public:
    CLinePainter(QPainter& painter, const QPalette& palette, int charWidth, int charHeight)
        : painter_(painter),
          palette_(palette),
          charWidth_(charWidth),
          charHeight_(charHeight),
          ascent_(painter.fontMetrics().ascent()) {}
    void SetColours(uint32_t foreground, uint32_t background) {
        foreground_ = foreground;
        background_ = background;
    }
    // Columns [begin, end) of `text` on pane row `row`, background first.
    void Cells(int row, const char* text, int begin, int end) {
        const std::string_view cells = ColumnsOf(text, begin, end);
        const int y = row * charHeight_;
        painter_.fillRect(core::DumpX(begin, charWidth_), y,
                          static_cast<int>(cells.size()) * charWidth_, charHeight_,
                          ColourOf(background_, palette_));
        painter_.setPen(ColourOf(foreground_, palette_));
        painter_.drawText(core::DumpX(begin, charWidth_), y + ascent_, ui::FromAnsi(cells));
    }

  private:
    QPainter& painter_;
    const QPalette& palette_;
    int charWidth_;
    int charHeight_;
    int ascent_;
    uint32_t foreground_ = kWindowText;
    uint32_t background_ = kWindow;
};

}  // namespace

CHexView::CHexView(QWidget* parent) : DecoderPane(parent) {
    area_ = new HexArea(this);
    Hold(area_);
}

CHexView::~CHexView() = default;

void CHexView::OnUpdate(ui::CView*, ui::LPARAM) {
    area_->viewport()->update();
}

HexArea::HexArea(CHexView* view) : QAbstractScrollArea(view), view_(view) {
    setObjectName("HexDump");
    setFont(ui::MakeFont("Courier New", kDumpPoints));
    const QFontMetrics metrics(font());
    charWidth_ = std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
    charHeight_ = std::max(1, metrics.lineSpacing());
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
}

HexArea::~HexArea() {
    DelDspBuffer(&buffer_);
}

void HexArea::Prepare() {
    CQuendleDoc* doc = view_->Doc();
    scroll_.visible = static_cast<uint32_t>(viewport()->height() / charHeight_);
    if (!doc || doc->Data().PacketCount() == 0) {
        DelDspBuffer(&buffer_);
        scroll_ = {0, scroll_.visible, 0};
        SyncScrollBar();
        return;
    }
    core::DecoderDocument& data = doc->Data();
    if (data.TakeHexRebuild()) {
        const core::PacketEntry* packet = data.PacketAt(data.GetCurrentPacket());
        DelDspBuffer(&buffer_);
        if (packet)
            HexOutput(&buffer_, packet->frame.get(), static_cast<int>(packet->length),
                      doc->App().m_nCharCode);
        scroll_.top = 0;
        scroll_.lines = static_cast<uint32_t>(std::max(buffer_.count, 0));
        if (auto hit = core::SearchHighlight(data, data.GetCurrentPacket()))
            data.SetHighlight(*hit);
        else
            data.ClearHighlights();
    }
    if (scroll_.Limit() == 0) {
        scroll_.top = 0;
    } else if (data.TakeHighlightScroll()) {
        scroll_.ShowHighlight(data.Highlights().back());
    }
    scroll_.top = std::min(scroll_.top, scroll_.Limit());
    SyncScrollBar();
}

void HexArea::SyncScrollBar() {
    syncing_ = true;
    verticalScrollBar()->setRange(0, static_cast<int>(scroll_.Limit()));
    verticalScrollBar()->setPageStep(std::max<int>(1, static_cast<int>(scroll_.visible)));
    verticalScrollBar()->setValue(static_cast<int>(scroll_.top));
    syncing_ = false;
}

void HexArea::paintEvent(QPaintEvent*) {
    Prepare();
    QPainter painter(viewport());
    painter.setFont(font());
    painter.fillRect(viewport()->rect(), ColourOf(kWindow, palette()));
    CQuendleDoc* doc = view_->Doc();
    if (!doc || buffer_.count <= 0)
        return;
    CLinePainter cells(painter, palette(), charWidth_, charHeight_);
    const uint32_t last = std::min<uint32_t>(scroll_.lines, scroll_.top + scroll_.visible + 1);
    auto row = [this](uint32_t line) { return static_cast<int>(line - scroll_.top); };
    for (uint32_t line = scroll_.top; line < last; ++line)
        cells.Cells(row(line), buffer_.lines[line]->text, 0, 1 << 16);
    const core::DecoderDocument& data = doc->Data();
    const core::PacketEntry* packet = data.PacketAt(data.GetCurrentPacket());
    const uint32_t length = packet ? packet->length : 0;
    cells.SetColours(kHighlightText, kHighlightBack);
    for (const core::HighlightRecord& record : data.Highlights()) {
        for (const core::HighlightSpan& span : core::HighlightSpans(record, length)) {
            if (span.line < scroll_.top || span.line >= last)
                continue;
            const char* text = buffer_.lines[span.line]->text;
            cells.Cells(row(span.line), text, span.hexBegin, span.hexEnd);
            cells.Cells(row(span.line), text, span.charBegin, span.charEnd);
        }
    }
}

void HexArea::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    viewport()->update();
}

void HexArea::mousePressEvent(QMouseEvent* event) {
    CQuendleDoc* doc = view_->Doc();
    if (event->button() != Qt::LeftButton || !doc || doc->Data().PacketCount() == 0)
        return;
    core::DecoderDocument& data = doc->Data();
    const core::PacketEntry* packet = data.PacketAt(data.GetCurrentPacket());
    if (!packet)
        return;
    const QPoint at = event->position().toPoint();
    const auto byte =
        core::DumpByteAt(at.x(), at.y(), charWidth_, charHeight_, scroll_.top, packet->length);
    if (!byte)
        return;
    data.RequestByteSelect(*byte);
    doc->UpdateAllViews(view_);
}

void HexArea::wheelEvent(QWheelEvent* event) {
    scroll_.Wheel(event->angleDelta().y());
    SyncScrollBar();
    viewport()->update();
}

void HexArea::scrollContentsBy(int, int) {
    if (syncing_)
        return;
    scroll_.Thumb(static_cast<uint32_t>(verticalScrollBar()->value()));
    viewport()->update();
}

}  // namespace decoderui
