#include "monitorsui/network_pages_ui.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>
#include <ctime>

#include "chartsui/chart_colours.h"
#include "chartsui/pie_chart.h"
#include "core/charts/pie_chart.h"
#include "core/engine/capture_engine.h"
#include "monitors/network_snapshot.h"
#include "netutil/time_fields.h"
#include "ui/fit_text.h"
#include "ui/fonts.h"
#include "ui/window_timers.h"
#include "win/time.h"

namespace monitorsui {
namespace {

constexpr int kRefreshMs = 1000;

const monitors::NetworkTab& TabOf(int index) {
    return monitors::NetworkTabs()[static_cast<size_t>(index)];
}

const monitors::DistributionPage& PageOf(int index) {
    return monitors::DistributionPages()[static_cast<size_t>(index)];
}

QRect DluRect(int left, int top, int width, int height) {
    const QSize origin = DialogUnitsToPixels(left, top);
    return QRect(QPoint(origin.width(), origin.height()), DialogUnitsToPixels(width, height));
}

// Image k of the legend strip: blank for 0, else a 12 x 12 swatch of slice colour k - 1 with a
// black outline; white is transparent.
QIcon LegendSwatch(int image) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    if (image > 0 && image <= core::charts::PIE_MAX_SLICES) {
        QPainter painter(&pixmap);
        painter.setPen(Qt::black);
        painter.setBrush(chartsui::FromColorRef(core::charts::PieSliceColors[image - 1]));
        painter.drawRect(2, 2, 11, 11);
    }
    return QIcon(pixmap);
}

// A report list with grid lines and full-row selection; its columns share `widths`.
QTreeWidget* ReportList(QWidget* parent, const QRect& place, const QFont& font,
                        const QStringList& titles) {
    auto* list = new QTreeWidget(parent);
    ui::UseListHeader(*list);
    list->setGeometry(place);
    list->setFont(font);
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
    list->setUniformRowHeights(true);
    list->setStyleSheet(
        "QTreeView::item { border: 0px; border-right: 1px solid #d0d0d0; "
        "border-bottom: 1px solid #d0d0d0; padding: 0px; }");
    list->setIconSize(QSize(16, 16));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHeaderLabels(titles);
    list->header()->setStretchLastSection(false);
    for (int column = 1; column < titles.size(); ++column)
        list->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    return list;
}

// The list's client width before it is first laid out: inside its border.
int ClientWidth(const QTreeWidget* list) {
    return list->width() - 2 * list->frameWidth();
}

// Controls made after the page was shown stay hidden unless shown.
void ShowControls(QWidget* page) {
    for (QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->show();
}

void SetWidths(QTreeWidget* list, std::span<const int> widths) {
    for (size_t column = 0; column < widths.size(); ++column)
        list->setColumnWidth(static_cast<int>(column), widths[column]);
}

void FillRows(QTreeWidget* list, const std::vector<monitors::PageRow>& rows, bool swatches) {
    for (size_t r = 0; r < rows.size(); ++r) {
        auto* item = new QTreeWidgetItem(list);
        item->setText(0, QString::fromStdString(rows[r].title));
        item->setIcon(0, LegendSwatch(swatches ? static_cast<int>(r) + 1 : 0));
        for (int column = 1; column < 3; ++column)
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void WriteRows(QTreeWidget* list, const std::vector<monitors::PageRow>& rows) {
    for (size_t r = 0; r < rows.size(); ++r) {
        QTreeWidgetItem* item = list->topLevelItem(static_cast<int>(r));
        if (!item)
            return;
        item->setText(1, QString::fromStdString(rows[r].total));
        item->setText(2, QString::fromStdString(rows[r].share));
    }
}

QFont ListFont() {
    return ui::MakeFont("Arial", 9);
}

}  // namespace

QSize DialogUnitsToPixels(int width, int height) {
    const QFontMetrics metrics(ui::MakeFont("MS Sans Serif", 8));
    const int baseX =
        (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 +
         1) /
        2;
    const int baseY = metrics.height();
    return QSize(width * baseX / 4, height * baseY / 8);
}

CNetDistributionPage::CNetDistributionPage(const core::CaptureEngine& engine,
                                           const monitors::DistributionPage& page)
    : ui::PropertyPage(page.dialog, page.caption), engine_(engine), page_(page) {
    setMinimumSize(DialogUnitsToPixels(394, 201));
}

monitors::DistributionTexts CNetDistributionPage::InitialTexts() const {
    return monitors::InitialTexts(page_);
}

bool CNetDistributionPage::Refresh(monitors::DistributionTexts& texts) const {
    const monitors::NetworkSnapshot snapshot = monitors::TakeNetworkSnapshot(engine_, {}, 0);
    return monitors::UpdateStatistics(page_, snapshot.counters, texts);
}

void CNetDistributionPage::OnInitDialog() {
    m_Font = ListFont();
    m_Pie = new chartsui::CPieChart(this);
    m_Pie->setObjectName(QString::number(page_.pieId));
    m_Pie->setGeometry(DluRect(3, 6, 191, 192));
    const QStringList summaryTitles = {monitors::SUMMARY_COLUMNS[0], monitors::SUMMARY_COLUMNS[1],
                                       monitors::SUMMARY_COLUMNS[2]};
    m_SummaryList = ReportList(this, DluRect(200, 6, 188, 48), m_Font, summaryTitles);
    m_SummaryList->setObjectName(QString::number(page_.summaryId));
    // Its images are blank: the rows need no swatch height.
    m_SummaryList->setIconSize(QSize(16, 8));
    m_DetailList =
        ReportList(this, DluRect(200, 57, 188, 141), m_Font,
                   {page_.detailTitle, monitors::SUMMARY_COLUMNS[1], monitors::SUMMARY_COLUMNS[2]});
    m_DetailList->setObjectName(QString::number(page_.detailId));
    for (QTreeWidget* list : {m_SummaryList, m_DetailList})
        SetWidths(list, monitors::DistributionColumnWidths(ClientWidth(list)));
    texts_ = InitialTexts();
    FillRows(m_SummaryList, texts_.summary, false);
    FillRows(m_DetailList, texts_.detail, true);
    ShowTexts();
    ShowControls(this);
    UpdateStatistics();
    ui::SetTimer(this, static_cast<win::UINT>(page_.timer), kRefreshMs,
                 [this] { UpdateStatistics(); });
}

void CNetDistributionPage::UpdateStatistics() {
    if (!m_Pie)
        return;
    const bool pieChanged = Refresh(texts_);
    ShowTexts();
    if (pieChanged) {
        m_Pie->SetValues(m_DetailList->model(), texts_.m_Values.data(), texts_.m_nValues);
        m_Pie->repaint();
    }
}

void CNetDistributionPage::ShowTexts() {
    WriteRows(m_SummaryList, texts_.summary);
    WriteRows(m_DetailList, texts_.detail);
}

CNetPackLen::CNetPackLen(const core::CaptureEngine& engine)
    : CNetDistributionPage(engine, PageOf(0)) {}
CNetAddrType::CNetAddrType(const core::CaptureEngine& engine)
    : CNetDistributionPage(engine, PageOf(1)) {}
CNetFrameType::CNetFrameType(const core::CaptureEngine& engine)
    : CNetDistributionPage(engine, PageOf(2)) {}
CNetNetPack::CNetNetPack(const core::CaptureEngine& engine)
    : CNetDistributionPage(engine, PageOf(3)) {}
CNetIpPack::CNetIpPack(const core::CaptureEngine& engine)
    : CNetDistributionPage(engine, PageOf(4)) {}
CNetIpxPack::CNetIpxPack(const core::CaptureEngine& engine)
    : CNetDistributionPage(engine, PageOf(5)) {}

CNetAplPack::CNetAplPack(const core::CaptureEngine& engine)
    : CNetDistributionPage(engine, monitors::ApplicationPage()),
      ports_(monitors::SortedInUseAppPorts(engine.AppPorts())) {}

monitors::DistributionTexts CNetAplPack::InitialTexts() const {
    return monitors::InitialApplicationTexts(ports_);
}

bool CNetAplPack::Refresh(monitors::DistributionTexts& texts) const {
    const monitors::NetworkSnapshot snapshot =
        monitors::TakeNetworkSnapshot(engine_, ports_, monitors::ApplicationSummedRows(ports_));
    return monitors::UpdateApplicationStatistics(ports_, snapshot.counters, snapshot.summedCounts(),
                                                 texts);
}

CNetRcvStat::CNetRcvStat(const core::CaptureEngine& engine)
    : ui::PropertyPage(TabOf(0).dialog, TabOf(0).caption), engine_(engine) {
    setMinimumSize(DialogUnitsToPixels(394, 193));
}

void CNetRcvStat::OnInitDialog() {
    m_Font = ListFont();
    const struct {
        const char* label;
        QRect labelPlace;
        QRect listPlace;
        const char* const* columns;
        int id;
    } lists[] = {
        {"Received Status", DluRect(12, 8, 174, 10), DluRect(12, 18, 174, 60),
         monitors::STATUS_COLUMNS, 1076},
        {"Error Status", DluRect(12, 85, 174, 10), DluRect(12, 95, 174, 81),
         monitors::ERROR_COLUMNS, 1077},
    };
    const monitors::StatusTexts initial = monitors::InitialStatusTexts();
    QTreeWidget* made[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(lists[i].label, this);
        label->setGeometry(lists[i].labelPlace);
        made[i] = ReportList(this, lists[i].listPlace, m_Font,
                             {lists[i].columns[0], lists[i].columns[1]});
        made[i]->setObjectName(QString::number(lists[i].id));
        const int half = ClientWidth(made[i]) / 2;
        SetWidths(made[i], std::array{half, half});
    }
    m_StatusList = made[0];
    m_ErrorList = made[1];
    for (const monitors::StatusRow& row : initial.status)
        (new QTreeWidgetItem(m_StatusList, {row.title, QString::fromStdString(row.total)}))
            ->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    for (const monitors::StatusRow& row : initial.errors)
        (new QTreeWidgetItem(m_ErrorList, {row.title, QString::fromStdString(row.total)}))
            ->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    ShowControls(this);
    UpdateStatistics();
    ui::SetTimer(this, static_cast<win::UINT>(TabOf(0).timer), kRefreshMs,
                 [this] { UpdateStatistics(); });
}

void CNetRcvStat::UpdateStatistics() {
    if (!m_StatusList)
        return;
    TimeFields now{};
    TimeCnv(static_cast<time_t>(win::CurrentTime()), &now);
    const monitors::NetworkSnapshot snapshot = monitors::TakeNetworkSnapshot(engine_, {}, 0);
    const monitors::StatusTexts texts = monitors::UpdateStatusStatistics(
        snapshot.counters, now, monitors::RunSeconds(engine_.SteadyStart()));
    for (size_t r = 0; r < texts.status.size(); ++r)
        m_StatusList->topLevelItem(static_cast<int>(r))
            ->setText(1, QString::fromStdString(texts.status[r].total));
    for (size_t r = 0; r < texts.errors.size(); ++r)
        m_ErrorList->topLevelItem(static_cast<int>(r))
            ->setText(1, QString::fromStdString(texts.errors[r].total));
}

}  // namespace monitorsui
