#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QVBoxLayout>

#include "decoderui/child_frame.h"
#include "decoderui/decoder_views.h"
#include "decoderui/quendle_doc.h"
#include "decoderui/view_hints.h"
#include "summary_model.h"
#include "ui/fonts.h"

namespace decoderui {
namespace {

constexpr double kListPoints = 10;

}  // namespace

CQuendleView::CQuendleView(QWidget* parent) : ui::CView(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    table_ = new QTableView(this);
    table_->setObjectName("SummaryList");
    layout->addWidget(table_);
    model_ = new SummaryModel(this);
    table_->setModel(model_);
    table_->setItemDelegate(new SummaryDelegate(model_, table_));
    table_->setFont(ui::MakeFont("Courier New", kListPoints));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setShowGrid(false);
    table_->setWordWrap(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(QFontMetrics(table_->font()).lineSpacing() + 2);
    table_->horizontalHeader()->setHighlightSections(false);
    // The selection stays shown while another pane has the focus.
    QPalette palette = table_->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    table_->setPalette(palette);
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    OnRowChanged(current.row());
            });
}

CQuendleView::~CQuendleView() = default;

CQuendleDoc* CQuendleView::Doc() const {
    return static_cast<CQuendleDoc*>(GetDocument());
}

void CQuendleView::OnInitialUpdate() {
    CQuendleDoc* doc = Doc();
    if (!doc)
        return;
    if (auto* frame = dynamic_cast<CChildFrame*>(parentWidget()))
        frame->BuildClient(this);
    model_->SetDocument(&doc->Data());
    model_->SetColumns(doc->Data().m_szSummarySettings);
    doc->Data().m_nColumnCount = model_->columnCount();
    const int charWidth = QFontMetrics(table_->font()).averageCharWidth();
    for (int i = 0; i < model_->columnCount(); ++i)
        table_->setColumnWidth(i,
                               core::SUMMARY_COLUMNS[model_->ColumnAt(i)].widthInChars * charWidth);
    if (!doc->GetPathName().isEmpty())
        doc->SetDecoderPathName(doc->GetPathName());
    if (doc->Data().PacketCount() > 0)
        FillList();
    doc->UpdateAllViews(this);
}

void CQuendleView::OnUpdate(ui::CView*, ui::LPARAM hint) {
    CQuendleDoc* doc = Doc();
    if (!doc)
        return;
    if (doc->Data().PacketCount() == 0) {
        model_->Clear();
        return;
    }
    if (hint == HINT_REFILL) {
        FillList();
        doc->UpdateAllViews(this);
    }
}

void CQuendleView::FillList() {
    model_->Fill([](uint32_t, uint32_t) {});
    if (model_->rowCount() > 0)
        SelectRow(0);
}

void CQuendleView::AppendRow(uint32_t row) {
    if (row == static_cast<uint32_t>(model_->rowCount()))
        model_->AppendRow();
    if (row == 0)
        SelectRow(0);
}

void CQuendleView::SelectRow(int row) {
    const QModelIndex index = model_->index(row, 0);
    table_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CQuendleView::OnRowChanged(int row) {
    CQuendleDoc* doc = Doc();
    if (!doc || table_->selectionModel()->selectedRows().size() > 1)
        return;
    core::DecoderDocument& data = doc->Data();
    if (row == data.m_nSelectedRow)
        return;
    data.m_nSelectedRow = row;
    data.SetCurrentPacket(static_cast<uint32_t>(row));
    data.m_bTreeDirty = 1;
    data.m_bHexDirty = 1;
    data.m_bFound = 0;
    doc->UpdateAllViews(this);
}

}  // namespace decoderui
