#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <memory>

#include "core/decoder/summary_rows.h"

namespace core {
class DecoderDocument;
}

namespace decoderui {

// The page's rows as the list shows them; texts made once per row by the summary rules.
class SummaryModel : public QAbstractTableModel {
  public:
    explicit SummaryModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void SetDocument(const core::DecoderDocument* document) { document_ = document; }
    // The columns of the summary settings, before any row.
    void SetColumns(const char* summarySettings);
    // Every packet of the document again; `progress` hears the rows filled so far.
    template <typename Progress>
    void Fill(Progress&& progress);
    void Clear();
    // The rows direct decoding fills; ShowFilledRows tells the list about the new ones.
    core::SummaryTextStore& Store() { return store_; }
    void ShowFilledRows();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    core::SummaryColumn ColumnAt(int section) const { return store_.Columns()[section]; }
    uint32_t Colour(int row) const { return store_.Colour(static_cast<uint32_t>(row)); }
    // The row's text of a shown column, in the display's code page.
    std::string Text(int row, int section) const;
    // Tells the view that the marks were rewritten.
    void MarksChanged();
    // How many cell texts were asked for: scrolling must format only what is shown.
    uint64_t TextsAsked() const { return textsAsked_; }

  private:
    const core::DecoderDocument* document_ = nullptr;
    std::string settings_;
    core::SummaryTextStore store_;
    int shownRows_ = 0;
    mutable uint64_t textsAsked_ = 0;
};

// Paints a row in its protocol's colour, the mark as a picture, separators between columns and
// texts cut to their column.
class CellTextFont;

class SummaryDelegate : public QStyledItemDelegate {
  public:
    SummaryDelegate(SummaryModel* model, QObject* parent);
    ~SummaryDelegate() override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  private:
    // The cell font of `font`, made again only when the list's font changes.
    const CellTextFont& FontOf(const QFont& font) const;

    SummaryModel* model_;
    mutable std::unique_ptr<CellTextFont> font_;
};

}  // namespace decoderui

#include "core/decoder/decoder_document.h"

template <typename Progress>
void decoderui::SummaryModel::Fill(Progress&& progress) {
    beginResetModel();
    const uint32_t count = document_ ? document_->PacketCount() : 0;
    store_.Reset(settings_, count);
    for (uint32_t i = 0; i < count; ++i) {
        progress(i, count);
        store_.FillRow(*document_->PacketAt(i), i);
    }
    shownRows_ = static_cast<int>(store_.RowCount());
    endResetModel();
}
