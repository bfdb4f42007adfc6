#include "decoderui/decoder_print.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include "decoderui/quendle_doc.h"
#include "shell/quendle_app.h"
#include "ui/code_page.h"
#include "ui/fonts.h"

namespace decoderui {
namespace {

constexpr double kPrintPoints = 10;

}  // namespace

DecoderPrintState BeginPrinting(CQuendleDoc& document, QPrinter& printer,
                                const std::vector<uint32_t>& rows) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DecoderPrintState state;
    state.printContents = document.App().m_nPrintContents;
    state.charCode = document.App().m_nCharCode;
    state.font = ui::MakeFont("Courier New", kPrintPoints);
    const QFontMetrics metrics(state.font, &printer);
    core::PrintMetrics measured;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    measured.printableWidth = page.width();
    measured.printableHeight = page.height();
    measured.lineHeight = std::max(1, metrics.lineSpacing());
    measured.rulerWidth = metrics.horizontalAdvance(QString::fromLatin1(core::PRINT_RULER));
    state.lineHeight = measured.lineHeight;
    state.rulerWidth = measured.rulerWidth;
    state.leftMargin = core::LeftMargin(measured.printableWidth, measured.rulerWidth);
    state.layout =
        core::BeginPrinting(document.Data(), rows, state.printContents, state.charCode, measured);
    state.linesPerPage = state.layout.linesPerPage;
    QApplication::restoreOverrideCursor();
    return state;
}

bool PrintPages(CQuendleDoc& document, QPrinter& printer, const std::vector<uint32_t>& rows) {
    const DecoderPrintState state = BeginPrinting(document, printer, rows);
    // A painter on a printer starts a page: no pages, no painter.
    if (state.layout.PageCount() == 0)
        return true;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setFont(state.font);
    const QFontMetrics metrics(state.font, &printer);
    const int L = state.lineHeight;
    const std::string title = ui::ToAnsi(document.GetTitle());
    for (uint32_t page = 1; page <= state.layout.PageCount(); ++page) {
        if (page > 1)
            printer.newPage();
        const int headerBaseline = core::HEADER_TOP_LINES * L;
        painter.drawText(state.leftMargin, headerBaseline,
                         ui::FromAnsi(core::PrintHeader(title, static_cast<int>(page))));
        const int rule = headerBaseline + core::RULE_BELOW_HEADER_HALF_LINES * L / 2;
        painter.drawLine(state.leftMargin, rule, state.leftMargin + state.rulerWidth, rule);
        const std::vector<std::string> lines =
            core::PageBodyLines(document.Data(), state.layout, static_cast<int>(page));
        for (size_t r = 0; r < lines.size(); ++r) {
            const int top = core::BodyLineTop(static_cast<int>(r)) * L;
            painter.drawText(state.leftMargin, top + metrics.ascent(), ui::FromAnsi(lines[r]));
        }
    }
    return painter.end();
}

}  // namespace decoderui
