#include "core/decoder/text_exports.h"

#include "core/text_file.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "core/decoder/decoder_document.h"
#include "core/decoder/summary_rows.h"
#include "msgbox/msgbox.h"

namespace core {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Reports `done * 100 / total` when the percentage moved.
class PercentSteps {
  public:
    PercentSteps(const ExportProgress& progress, size_t total)
        : progress_(progress), total_(total) {}
    void Reached(size_t done) {
        if (!progress_ || total_ == 0)
            return;
        int percent = static_cast<int>(done * 100 / total_);
        if (percent != last_) {
            last_ = percent;
            progress_(percent);
        }
    }

  private:
    const ExportProgress& progress_;
    size_t total_;
    int last_ = -1;
};

std::string InitialName(const std::string& documentTitle) {
    return documentTitle.substr(0, documentTitle.find('.'));
}

win::FileDialogRequest SaveRequest(const std::string& documentTitle, const char* extension,
                                   const char* filter) {
    win::FileDialogRequest request;
    request.open = false;
    request.defaultExtension = extension;
    request.fileName = InitialName(documentTitle);
    request.filter = filter;
    request.overwritePrompt = true;
    request.kind = win::FileKind::Exports;
    return request;
}

char SeparatorOf(TextLayout layout) {
    switch (layout) {
        case TextLayout::Fixed:
            return ' ';
        case TextLayout::Comma:
            return ',';
        case TextLayout::Tab:
            break;
    }
    return '\t';
}

std::vector<SummaryColumn> ExportedColumns(const SummaryTextStore& rows) {
    std::vector<SummaryColumn> columns;
    for (SummaryColumn column : rows.Columns())
        if (column != COLUMN_MARK)
            columns.push_back(column);
    return columns;
}

class SummaryWriter {
  public:
    SummaryWriter(const DecoderDocument& document, const SummaryTextStore& rows)
        : document_(document),
          rows_(rows),
          columns_(ExportedColumns(rows)),
          rowCount_(std::min(rows.RowCount(), document.PacketCount())) {}

    std::string Write(TextLayout layout, const ExportProgress& progress) {
        if (layout == TextLayout::Fixed)
            MeasureWidths();
        separator_ = SeparatorOf(layout);
        PercentSteps steps(progress, rowCount_);
        for (size_t k = 0; k < columns_.size(); ++k)
            Cell(k, SUMMARY_COLUMNS[columns_[k]].title);
        out_ += kLineEnd;
        for (uint32_t row = 0; row < rowCount_; ++row) {
            steps.Reached(row);
            const PacketEntry& packet = *document_.PacketAt(row);
            for (size_t k = 0; k < columns_.size(); ++k)
                Cell(k, rows_.Text(row, columns_[k], packet));
            out_ += kLineEnd;
        }
        return std::move(out_);
    }

  private:
    void MeasureWidths() {
        widths_.assign(columns_.size(), 0);
        for (size_t k = 0; k < columns_.size(); ++k)
            widths_[k] = std::string_view(SUMMARY_COLUMNS[columns_[k]].title).size();
        for (uint32_t row = 0; row < rowCount_; ++row) {
            const PacketEntry& packet = *document_.PacketAt(row);
            for (size_t k = 0; k < columns_.size(); ++k)
                widths_[k] = std::max(widths_[k], rows_.Text(row, columns_[k], packet).size());
        }
        for (size_t& width : widths_)
            ++width;
    }

    void Cell(size_t k, std::string_view text) {
        if (k > 0)
            out_ += separator_;
        out_ += text;
        if (!widths_.empty() && text.size() < widths_[k])
            out_.append(widths_[k] - text.size(), ' ');
    }

    const DecoderDocument& document_;
    const SummaryTextStore& rows_;
    std::vector<SummaryColumn> columns_;
    uint32_t rowCount_;
    std::vector<size_t> widths_;  // the padded layout only
    char separator_ = '\t';
    std::string out_;
};

template <typename MakeText>
int SaveMadeText(const std::string& path, MakeText makeText) {
    std::string text;
    try {
        text = makeText();
    } catch (const std::bad_alloc&) {
        ErrMessage(101);
        return 0;
    }
    return SaveTextFile(path, text);
}

}  // namespace

win::FileDialogRequest SaveSummaryRequest(const std::string& documentTitle) {
    return SaveRequest(documentTitle, "prn", TEXT_LAYOUTS_FILTER);
}

win::FileDialogRequest SavePacketsRequest(const std::string& documentTitle) {
    return SaveRequest(documentTitle, "txt", "Text (*.txt)|*.txt||");
}

std::string SummaryText(const DecoderDocument& document, const SummaryTextStore& rows,
                        TextLayout layout, const ExportProgress& progress) {
    return SummaryWriter(document, rows).Write(layout, progress);
}

std::string PacketsText(const DecoderDocument& document, std::span<const uint32_t> selectedRows,
                        PacketTextKind kind, int charCode, const ExportProgress& progress) {
    std::string out;
    PercentSteps steps(progress, selectedRows.size());
    bool first = true;
    for (size_t n = 0; n < selectedRows.size(); ++n) {
        steps.Reached(n);
        const PacketEntry* packet = document.PacketAt(selectedRows[n]);
        if (!packet)
            continue;
        if (!first)
            out += kLineEnd;
        first = false;
        char title[32];
        std::snprintf(title, sizeof title, "<< %s %u >>", "Packet", selectedRows[n] + 1);
        out += title;
        out += kLineEnd;
        PacketLines lines(*packet, kind, charCode);
        for (size_t line = 0; line < lines.size(); ++line) {
            out += lines[line];
            out += kLineEnd;
        }
    }
    return out;
}

int SaveSummary(const DecoderDocument& document, const SummaryTextStore& rows,
                const std::string& path, const ExportProgress& progress) {
    return SaveMadeText(path,
                        [&] { return SummaryText(document, rows, LayoutOfPath(path), progress); });
}

int SavePackets(const DecoderDocument& document, std::span<const uint32_t> selectedRows,
                PacketTextKind kind, int charCode, const std::string& path,
                const ExportProgress& progress) {
    return SaveMadeText(
        path, [&] { return PacketsText(document, selectedRows, kind, charCode, progress); });
}

}  // namespace core
