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
constexpr int kTextLeft = 2;
const QColor kHighlightText(0, 0, 0);
const QColor kHighlightBack(0xC0, 0xC0, 0xC0);

std::string_view ColumnsOf(const char* text, int begin, int end) {
    const std::string_view line(text ? text : "");
    if (begin >= static_cast<int>(line.size()) || end <= begin)
        return {};
    return line.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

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
    if (data.m_bHexDirty) {
        data.m_bHexDirty = 0;
        const core::PacketEntry* packet = data.PacketAt(data.GetCurrentPacket());
        DelDspBuffer(&buffer_);
        if (packet)
            HexOutput(&buffer_, packet->frame.get(), static_cast<int>(packet->length),
                      doc->App().m_nCharCode);
        scroll_.top = 0;
        scroll_.lines = static_cast<uint32_t>(std::max(buffer_.count, 0));
        data.m_Highlights.clear();
        if (auto hit = core::SearchHighlight(data, data.GetCurrentPacket())) {
            data.m_Highlights.push_back(*hit);
            data.m_bHighlightsDirty = 1;
        }
    }
    if (scroll_.Limit() == 0) {
        scroll_.top = 0;
    } else if (!data.m_Highlights.empty() && data.m_bHighlightsDirty) {
        data.m_bHighlightsDirty = 0;
        scroll_.ShowHighlight(data.m_Highlights.back());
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
    const QPalette& colours = palette();
    painter.fillRect(viewport()->rect(), colours.color(QPalette::Base));
    CQuendleDoc* doc = view_->Doc();
    if (!doc || buffer_.count <= 0)
        return;
    const QFontMetrics metrics(font());
    auto drawColumns = [&](uint32_t line, int begin, int end) {
        const std::string_view text = ColumnsOf(buffer_.lines[line]->text, begin, end);
        const int row = static_cast<int>(line - scroll_.top);
        painter.drawText(core::DumpX(begin, charWidth_), row * charHeight_ + metrics.ascent(),
                         ui::FromAnsi(text));
    };
    painter.setPen(colours.color(QPalette::Text));
    const uint32_t last = std::min<uint32_t>(scroll_.lines, scroll_.top + scroll_.visible + 1);
    for (uint32_t line = scroll_.top; line < last; ++line)
        drawColumns(line, 0, 1 << 16);
    const core::DecoderDocument& data = doc->Data();
    const core::PacketEntry* packet = data.PacketAt(data.GetCurrentPacket());
    const uint32_t length = packet ? packet->length : 0;
    for (const core::HighlightRecord& record : data.m_Highlights) {
        for (const core::HighlightSpan& span : core::HighlightSpans(record, length)) {
            if (span.line < scroll_.top || span.line >= last)
                continue;
            const int y = static_cast<int>(span.line - scroll_.top) * charHeight_;
            for (auto [begin, end] :
                 {std::pair{span.hexBegin, span.hexEnd}, std::pair{span.charBegin, span.charEnd}}) {
                painter.fillRect(core::DumpX(begin, charWidth_), y, (end - begin) * charWidth_,
                                 charHeight_, kHighlightBack);
                painter.setPen(kHighlightText);
                drawColumns(span.line, begin, end);
            }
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
    data.m_bByteSelectRequest = 1;
    data.m_nByteSelect = *byte;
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
