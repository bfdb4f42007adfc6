#include "monitorsui/ip_select.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include "core/tcpseq/ip_select.h"
#include "ui/fonts.h"
#include "win/ui.h"

namespace monitorsui {

namespace {

constexpr int kArrowIcon = 5001;
constexpr int kArrowSize = 32;
constexpr int kAddressChars = 42;

// The arrow between IP1 and IP2, drawn in code.
QPixmap ArrowIcon() {
    QPixmap pixmap(kArrowSize, kArrowSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 128), 3));
    const int middle = kArrowSize / 2;
    painter.drawLine(4, middle, kArrowSize - 6, middle);
    painter.drawLine(kArrowSize - 12, middle - 7, kArrowSize - 5, middle);
    painter.drawLine(kArrowSize - 12, middle + 7, kArrowSize - 5, middle);
    return pixmap;
}

}  // namespace

CIpSelectPage::CIpSelectPage(int dialogId, const QString& caption, int version, int ip1Control,
                             int ip2Control, size_t textLimit, core::IpSelectRequest& request)
    : PropertyPage(dialogId, caption),
      version_(version),
      ip1Control_(ip1Control),
      ip2Control_(ip2Control),
      textLimit_(textLimit),
      request_(request) {}

QComboBox* CIpSelectPage::MakeAddressBox(int control) {
    auto* box = new QComboBox(this);
    box->setObjectName(QString::number(control));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(static_cast<int>(textLimit_));
    box->setMinimumWidth(box->fontMetrics().averageCharWidth() * kAddressChars);
    return box;
}

void CIpSelectPage::OnInitDialog() {
    setFont(ui::MakeFont("MS Sans Serif", 8));
    ip1_ = MakeAddressBox(ip1Control_);
    ip2_ = MakeAddressBox(ip2Control_);
    const std::vector<std::string> texts = core::IpSelectTexts(request_, version_);
    for (QComboBox* box : {ip1_, ip2_}) {
        for (const std::string& text : texts)
            box->addItem(QString::fromStdString(text));
        box->model()->sort(0);
    }
    if (texts.size() >= 2) {
        ip1_->setCurrentIndex(ip1_->findText(QString::fromStdString(texts[0])));
        ip2_->setCurrentIndex(ip2_->findText(QString::fromStdString(texts[1])));
    }
    auto* arrow = new QLabel(this);
    arrow->setObjectName(QString::number(kArrowIcon));
    arrow->setPixmap(ArrowIcon());
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("IP1", this), 0, 0);
    grid->addWidget(ip1_, 1, 0);
    grid->addWidget(arrow, 1, 1);
    grid->addWidget(new QLabel("IP2", this), 0, 2);
    grid->addWidget(ip2_, 1, 2);
    grid->setRowStretch(2, 1);
}

bool CIpSelectPage::OnApply() {
    return core::ReadIpSelectPage(request_, version_, ip1_->currentText().toStdString(),
                                  ip2_->currentText().toStdString()) == 1;
}

CIp4Select::CIp4Select(core::IpSelectRequest& request)
    : CIpSelectPage(kDialogId, "IPv4", 4, IDC_IP1, IDC_IP2, core::IP4_SELECT_TEXT_LIMIT, request) {}

CIp6Select::CIp6Select(core::IpSelectRequest& request)
    : CIpSelectPage(kDialogId, "IPv6", 6, IDC_IP1, IDC_IP2, core::IP6_SELECT_TEXT_LIMIT, request) {}

CIpSelect::CIpSelect(core::IpSelectRequest& request, QWidget* owner)
    : PropertySheet("Select IP Address", owner), request_(request) {
    for (int version : core::IpSelectPageVersions(request)) {
        if (version == 6)
            AddPage(new CIp6Select(request));
        else
            AddPage(new CIp4Select(request));
    }
}

void CIpSelect::done(int result) {
    const auto* page = dynamic_cast<const CIpSelectPage*>(GetActivePage());
    request_.version = page && page->version() == 6 ? 6 : 4;
    PropertySheet::done(result);
}

int ChooseTcpSeqAddresses(core::IpSelectRequest& request, QWidget* owner) {
    for (;;) {
        CIpSelect sheet(request, owner);
        if (sheet.DoModal() != win::IDOK)
            return 0;
        if (core::CheckIpSelection(request))
            return 1;
    }
}

}  // namespace monitorsui
