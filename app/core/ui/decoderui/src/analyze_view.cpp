#include <QHeaderView>
#include <QTreeWidget>
#include <cstdio>
#include <optional>

#include "core/decoder/tree_rules.h"
#include "decoder_bitmaps.h"
#include "decoderui/decoder_views.h"
#include "decoderui/quendle_doc.h"
#include "shell/quendle_app.h"
#include "ui/code_page.h"
#include "ui/fonts.h"

namespace decoderui {
namespace {

constexpr double kTreePoints = 11;
constexpr int kLineRole = Qt::UserRole;

}  // namespace

CAnalyzeView::CAnalyzeView(QWidget* parent) : DecoderPane(parent) {
    tree_ = new QTreeWidget(this);
    tree_->setObjectName("AnalyzeTree");
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setFont(ui::MakeFont("Courier New", kTreePoints));
    tree_->setIconSize(QSize(15, 15));
    tree_->setUniformRowHeights(true);
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree_->header()->setStretchLastSection(false);
    Hold(tree_);
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelection(); });
    connect(tree_, &QTreeWidget::itemExpanded, this, [this] { OnExpansionChanged(); });
    connect(tree_, &QTreeWidget::itemCollapsed, this, [this] { OnExpansionChanged(); });
}

CAnalyzeView::~CAnalyzeView() {
    DelDspBuffer(&buffer_);
}

std::vector<const DspLine*> CAnalyzeView::Lines() const {
    std::vector<const DspLine*> lines;
    for (int i = 0; i < buffer_.count; ++i)
        lines.push_back(buffer_.lines[i]);
    return lines;
}

QTreeWidgetItem* CAnalyzeView::ItemOfLine(size_t line) const {
    return line < items_.size() ? items_[line] : nullptr;
}

void CAnalyzeView::OnUpdate(ui::CView*, ui::LPARAM) {
    CQuendleDoc* doc = Doc();
    if (!doc)
        return;
    core::DecoderDocument& data = doc->Data();
    if (const std::optional<uint32_t> byte = data.TakeByteSelectRequest()) {
        SelectCoveringLine(*byte);
        return;
    }
    if (data.TakeTreeRebuild())
        Rebuild();
}

void CAnalyzeView::Rebuild() {
    core::DecoderDocument& data = Doc()->Data();
    rebuilding_ = true;
    DelDspBuffer(&buffer_);
    tree_->clear();
    items_.clear();
    const core::PacketEntry* packet = data.PacketAt(data.GetCurrentPacket());
    if (!packet) {
        rebuilding_ = false;
        return;
    }
    data.ClearHighlights();
    AnalyzeOutput(&buffer_, packet->frame.get(), static_cast<int>(packet->length),
                  packet->time.timeHigh, packet->time.timeLow, Doc()->App().m_nCharCode);
    const std::vector<const DspLine*> lines = Lines();
    const std::vector<uint32_t> parents = core::TreeParents(lines);
    items_.assign(lines.size(), nullptr);
    const std::string treeSetting(Doc()->App().m_Engine.CopySettings().Tree);
    std::vector<QTreeWidgetItem*> expand;
    for (size_t i = 0; i < lines.size(); ++i) {
        const DspLine& line = *lines[i];
        if (line.level == DSP_SEPARATOR)
            continue;
        QTreeWidgetItem* parent = parents[i] == core::NO_PARENT ? nullptr : items_[parents[i]];
        if (line.level != 0 && !parent)
            continue;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
        item->setText(0, ui::FromAnsi(line.text ? line.text : ""));
        item->setIcon(0, TreeImage(line.image));
        item->setData(0, kLineRole, static_cast<qulonglong>(i));
        items_[i] = item;
        if (line.level == 0 && core::BannerStartsExpanded(treeSetting, line.image))
            expand.push_back(item);
    }
    for (QTreeWidgetItem* item : expand)
        item->setExpanded(true);
    rebuilding_ = false;
}

void CAnalyzeView::SelectCoveringLine(uint32_t byte) {
    const std::vector<const DspLine*> lines = Lines();
    const std::optional<size_t> line = core::LineCoveringByte(lines, byte);
    if (!line || !items_[*line])
        return;
    tree_->setCurrentItem(items_[*line]);
    tree_->scrollToItem(items_[*line]);
}

void CAnalyzeView::OnSelection() {
    CQuendleDoc* doc = Doc();
    if (rebuilding_ || !doc)
        return;
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item)
        return;
    const size_t line = item->data(0, kLineRole).toULongLong();
    if (line >= static_cast<size_t>(buffer_.count))
        return;
    doc->Data().SetHighlight(core::HighlightOfLine(*buffer_.lines[line]));
    doc->UpdateAllViews(this);
}

void CAnalyzeView::OnExpansionChanged() {
    CQuendleDoc* doc = Doc();
    if (rebuilding_ || !doc)
        return;
    std::vector<core::BannerState> banners;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i] && buffer_.lines[i]->level == 0)
            banners.push_back({buffer_.lines[i]->image, items_[i]->isExpanded()});
    }
    const std::string setting = core::RewriteTreeSetting(banners);
    core::CaptureEngine& engine = doc->App().m_Engine;
    SystemSettings settings = engine.CopySettings();
    std::snprintf(settings.Tree, sizeof settings.Tree, "%s", setting.c_str());
    engine.StoreSettings(settings);
}

}  // namespace decoderui
