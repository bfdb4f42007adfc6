#include "summary_model.h"

#include <QPainter>

#include "cell_text.h"
#include "core/decoder/text_cut.h"
#include "decoder_bitmaps.h"
#include "ui/code_page.h"

namespace decoderui {

namespace {

QColor ColourOf(uint32_t colorref) {
    return QColor(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF);
}

Qt::Alignment AlignmentOf(core::ColumnAlign align) {
    switch (align) {
        case core::ColumnAlign::Right:
            return Qt::AlignRight;
        case core::ColumnAlign::Centre:
            return Qt::AlignHCenter;
        default:
            return Qt::AlignLeft;
    }
}

constexpr int kSeparatorColour = 0xC0C0C0;
constexpr int kCellMargin = core::CELL_TEXT_MARGIN / 2;

}  // namespace

void SummaryModel::SetColumns(const char* summarySettings) {
    beginResetModel();
    settings_ = summarySettings;
    store_.Reset(settings_);
    shownRows_ = 0;
    endResetModel();
}

void SummaryModel::Clear() {
    beginResetModel();
    store_.Reset(settings_);
    shownRows_ = 0;
    endResetModel();
}

void SummaryModel::ShowFilledRows() {
    const int filled = static_cast<int>(store_.RowCount());
    if (filled < shownRows_) {
        beginResetModel();
        shownRows_ = filled;
        endResetModel();
    } else if (filled > shownRows_) {
        beginInsertRows({}, shownRows_, filled - 1);
        shownRows_ = filled;
        endInsertRows();
    }
}

int SummaryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownRows_;
}

int SummaryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(store_.Columns().size());
}

std::string SummaryModel::Text(int row, int section) const {
    ++textsAsked_;
    const core::PacketEntry* packet =
        document_ ? document_->PacketAt(static_cast<uint32_t>(row)) : nullptr;
    if (!packet || row >= rowCount())
        return {};
    return store_.Text(static_cast<uint32_t>(row), ColumnAt(section), *packet);
}

QVariant SummaryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return ui::FromAnsi(Text(index.row(), index.column()));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            AlignmentOf(core::SUMMARY_COLUMNS[ColumnAt(index.column())].align) | Qt::AlignVCenter);
    return {};
}

QVariant SummaryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= columnCount())
        return {};
    return QString::fromLatin1(core::SUMMARY_COLUMNS[ColumnAt(section)].title);
}

void SummaryModel::MarksChanged() {
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

SummaryDelegate::SummaryDelegate(SummaryModel* model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

SummaryDelegate::~SummaryDelegate() = default;

const CellTextFont& SummaryDelegate::FontOf(const QFont& font) const {
    if (!font_ || font != font_->Font())
        font_ = std::make_unique<CellTextFont>(font);
    return *font_;
}

void SummaryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    const QColor text = selected ? option.palette.color(QPalette::Active, QPalette::HighlightedText)
                                 : ColourOf(model_->Colour(index.row()));
    // Unselected rows lie on the list's own background, which the list has painted already.
    if (selected)
        painter->fillRect(option.rect, option.palette.color(QPalette::Active, QPalette::Highlight));
    if (index.column() > 0) {
        // The one-pixel line down the column's left edge, filled rather than stroked.
        painter->fillRect(QRect(option.rect.topLeft(), QSize(1, option.rect.height())),
                          QColor::fromRgb(kSeparatorColour));
    }
    const core::SummaryColumn column = model_->ColumnAt(index.column());
    const std::string cell = model_->Text(index.row(), index.column());
    if (column == core::COLUMN_MARK) {
        const QPixmap& mark = MarkBitmap(cell == "1");
        const int y = option.rect.top() + (option.rect.height() - mark.height()) / 2;
        painter->drawPixmap(option.rect.left() + 2 + kCellMargin / 2, y, mark);
        return;
    }
    const CellTextFont& font = FontOf(option.font);
    const core::CutText fitted = core::CutTextToFit(cell, option.rect.width(), font);
    const Qt::Alignment align =
        fitted.cut ? Qt::AlignLeft : AlignmentOf(core::SUMMARY_COLUMNS[column].align);
    // The pen is the one state a cell changes; the list's own painting gets its pen back.
    const QPen listPen = painter->pen();
    painter->setPen(text);
    font.Draw(*painter, option.rect.adjusted(kCellMargin, 0, -kCellMargin, 0), align, fitted.text);
    painter->setPen(listPen);
}

}  // namespace decoderui
