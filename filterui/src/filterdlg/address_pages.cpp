#include "filterui/filterdlg/address_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "filterui/filterdlg/icons.h"
#include "msgbox/msgbox.h"
#include "ui/code_page.h"
#include "ui/dialog_item.h"
#include "ui/fonts.h"

namespace tw::filterdlg {
namespace {

constexpr double kComboFontPoints = 9;
constexpr int kDirectionIconSize = 24;

QComboBox* MakeSideCombo(QWidget& parent, int limit) {
    auto* combo = new QComboBox(&parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);  // a name typed in another case must stay as typed
    combo->setFont(ui::MakeFont(QStringLiteral("Courier New"), kComboFontPoints));
    combo->lineEdit()->setMaxLength(limit);
    combo->setMinimumContentsLength(limit < 30 ? 18 : 30);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

}  // namespace

CAddressFilterPage::CAddressFilterPage(int dialogId, const QString& caption, AddressKind kind,
                                       const QString& kindLabel,
                                       const AddressPageControls& controls)
    : CFilterPage(dialogId, caption), kind_(kind), kindLabel_(kindLabel), controls_(controls) {}

CAddressFilterPage::~CAddressFilterPage() = default;

QComboBox* CAddressFilterPage::SideCombo(int config, int side) const {
    const auto& ids = side == 0 ? controls_.sideA : controls_.sideB;
    return ui::DlgItem<QComboBox>(*this, ids[static_cast<size_t>(config)]);
}

QPushButton* CAddressFilterPage::DirectionButton(int config) const {
    return ui::DlgItem<QPushButton>(*this, controls_.direction[static_cast<size_t>(config)]);
}

QCheckBox* CAddressFilterPage::ReverseBox() const {
    return ui::DlgItem<QCheckBox>(*this, controls_.reverse);
}

void CAddressFilterPage::MakeControls() {
    const int limit = SideTextLimit(kind_);
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < FILTER_ADDRESS_ENTRIES; ++i) {
        auto* group = new QGroupBox(QStringLiteral("Configuration%1").arg(i + 1), this);
        auto* grid = new QGridLayout(group);
        grid->addWidget(new QLabel(kindLabel_, group), 0, 0);
        grid->addWidget(new QLabel(kindLabel_, group), 0, 2);
        // Side A, the direction between the sides, side B: made in the order the Tab key takes.
        for (int side = 0; side < 2; ++side) {
            if (side == 1)
                MakeDirectionButton(*group, *grid, i);
            QComboBox* combo = MakeSideCombo(*group, limit);
            const auto& ids = side == 0 ? controls_.sideA : controls_.sideB;
            ui::SetControlId(*combo, ids[static_cast<size_t>(i)]);
            grid->addWidget(combo, 1, side == 0 ? 0 : 2);
            WhenLeft(*combo, [this, i, side](LeaveBy by) { return LeaveSide(i, side, by); });
            connect(combo, &QComboBox::activated, this, [this] { SetModified(); });
        }
        layout->addWidget(group);
    }
    auto* reverse = new QCheckBox(QStringLiteral("Reverse Configurations"), this);
    ui::SetControlId(*reverse, controls_.reverse);
    layout->addWidget(reverse);
    layout->addStretch(1);
    connect(reverse, &QCheckBox::clicked, this, [this](bool checked) {
        reverse_ = checked ? 1 : 0;
        SetModified();
    });
}

void CAddressFilterPage::OnInitDialog() {
    const AddressPartTexts texts = ReadPart();
    const std::vector<std::string> names = AliasNames(kind_);
    for (int i = 0; i < FILTER_ADDRESS_ENTRIES; ++i) {
        const ConfigurationTexts& config = texts.configs[static_cast<size_t>(i)];
        reference_[static_cast<size_t>(i)] = {config.sideA, config.sideB};
        direction_[static_cast<size_t>(i)] = config.direction;
        ShowDirection(i);
        for (int side = 0; side < 2; ++side) {
            QComboBox* combo = SideCombo(i, side);
            for (const std::string& name : names)
                combo->addItem(ui::FromAnsi(name));
            combo->setEditText(ui::FromAnsi(side == 0 ? config.sideA : config.sideB));
        }
    }
    reverse_ = texts.reverse;
    ReverseBox()->setChecked(reverse_ != 0);
}

void CAddressFilterPage::MakeDirectionButton(QWidget& group, QGridLayout& grid, int config) {
    auto* button = new QPushButton(&group);
    ui::SetControlId(*button, controls_.direction[static_cast<size_t>(config)]);
    button->setIconSize(QSize(kDirectionIconSize, kDirectionIconSize));
    button->setFixedWidth(kDirectionIconSize * 2);
    ShowIcon(*button, kIconOff);
    grid.addWidget(button, 1, 1);
    connect(button, &QPushButton::clicked, this, [this, config] { StepDirection(config); });
}

std::string CAddressFilterPage::SideText(int config, int side) const {
    return ControlText(SideCombo(config, side)->currentText(), SideTextLimit(kind_));
}

bool CAddressFilterPage::LeaveSide(int config, int side, LeaveBy by) {
    QComboBox* combo = SideCombo(config, side);
    if (!combo)
        return true;
    const std::string text = SideText(config, side);
    const SideVerdict verdict = CheckSideText(kind_, text);
    if (text != reference_[static_cast<size_t>(config)][static_cast<size_t>(side)])
        SetModified();
    if (verdict == SideVerdict::Invalid) {
        WarningMessage(kInvalidDataWarning);
        if (by == LeaveBy::ThePage)
            return false;
    }
    if (!IsAcceptedSide(verdict))
        combo->setEditText(QString::fromLatin1(kAllPackets));
    return true;
}

void CAddressFilterPage::StepDirection(int config) {
    int& direction = direction_[static_cast<size_t>(config)];
    direction = NextDirection(direction);
    ShowDirection(config);
    SetModified();
}

void CAddressFilterPage::ShowDirection(int config) {
    if (QPushButton* button = DirectionButton(config))
        ShowIcon(*button, kDirectionIcons[static_cast<size_t>(Direction(config))]);
}

// Trivial sides show "All Packets" again, as on leaving them.
AddressPartTexts CAddressFilterPage::TextsFromControls() {
    AddressPartTexts texts;
    for (int i = 0; i < FILTER_ADDRESS_ENTRIES; ++i) {
        ConfigurationTexts& config = texts.configs[static_cast<size_t>(i)];
        for (int side = 0; side < 2; ++side) {
            std::string text = SideText(i, side);
            if (CheckSideText(kind_, text) == SideVerdict::Trivial) {
                text = kAllPackets;
                SideCombo(i, side)->setEditText(QString::fromLatin1(kAllPackets));
            }
            (side == 0 ? config.sideA : config.sideB) = text;
        }
        config.direction = Direction(i);
    }
    texts.reverse = reverse_;
    return texts;
}

bool CAddressFilterPage::OnApply() {
    if (!IsModified())
        return true;
    const std::optional<SideRef> refused = WritePart(TextsFromControls());
    if (!refused)
        return true;
    WarningMessage(kInvalidDataWarning);
    QComboBox* combo = SideCombo(refused->config, refused->side);
    combo->setEditText(QString::fromLatin1(kAllPackets));
    combo->setFocus();
    return false;
}

CStationFilter::CStationFilter(FilterSettings& working)
    : AddressFilterPageOf(129, QStringLiteral("MAC Address"), QStringLiteral("MAC Address"),
                          {{1013, 1016, 1022}, {1165, 1166, 1167}, {1014, 1017, 1023}, 1180},
                          working.macEntries, working.macReverse) {}

CIpFilter::CIpFilter(FilterSettings& working)
    : AddressFilterPageOf(139, QStringLiteral("IP Address"), QStringLiteral("IP Address"),
                          {{1013, 1016, 1022}, {1164, 1167, 1168}, {1014, 1017, 1023}, 1181},
                          working.ipEntries, working.ipReverse) {}

CIp6Filter::CIp6Filter(FilterSettings& working)
    : AddressFilterPageOf(2015, QStringLiteral("IPv6 Address"), QStringLiteral("IPv6 Address"),
                          {{1013, 1016, 1022}, {1164, 1167, 1168}, {1014, 1017, 1023}, 1181},
                          working.ip6Entries, working.ip6Reverse) {}

CPortFilter::CPortFilter(FilterSettings& working)
    : AddressFilterPageOf(143, QStringLiteral("Port Number"), QStringLiteral("Port Number"),
                          {{1019, 1021, 1026}, {1169, 1170, 1171}, {1020, 1025, 1027}, 1182},
                          working.portEntries, working.portReverse) {}

}  // namespace tw::filterdlg
