#include "filterui/filterdlg/protocol_filter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "aliasdb/alias_store.h"
#include "msgbox/msgbox.h"
#include "ui/code_page.h"
#include "ui/dialog_item.h"
#include "ui/fonts.h"

namespace tw::filterdlg {
namespace {

constexpr double kUserFontPoints = 9;

int UserDefIndex() {
    for (size_t i = 0; i < kProtocolBoxes.size(); ++i) {
        if (kProtocolBoxes[i].control == kUserDefBox)
            return static_cast<int>(i);
    }
    return -1;
}

QLineEdit* MakeHexEdit(QWidget& parent, int control, int maxChars, const QFont& font) {
    auto* edit = new QLineEdit(&parent);
    ui::SetControlId(*edit, control);
    edit->setMaxLength(maxChars);
    edit->setFont(font);
    edit->setFixedWidth(QFontMetrics(font).horizontalAdvance(QString(maxChars + 2, 'W')) + 8);
    return edit;
}

}  // namespace

CProtocolFilter::CProtocolFilter(FilterSettings& working)
    : CFilterPage(136, QStringLiteral("Protocol")), stored_(working.protocols) {}

CProtocolFilter::~CProtocolFilter() = default;

QCheckBox* CProtocolFilter::Box(int control) const {
    return ui::DlgItem<QCheckBox>(*this, control);
}
QComboBox* CProtocolFilter::NameCombo() const {
    return ui::DlgItem<QComboBox>(*this, kNameCombo);
}
QLineEdit* CProtocolFilter::TypeEdit() const {
    return ui::DlgItem<QLineEdit>(*this, kTypeEdit);
}
QLineEdit* CProtocolFilter::DsapEdit() const {
    return ui::DlgItem<QLineEdit>(*this, kDsapEdit);
}
QLineEdit* CProtocolFilter::SsapEdit() const {
    return ui::DlgItem<QLineEdit>(*this, kSsapEdit);
}

void CProtocolFilter::MakeControls() {
    auto* network = new QGroupBox(this);
    auto* networkColumn = new QVBoxLayout(network);
    auto* transport = new QGroupBox(this);
    auto* transportColumn = new QVBoxLayout(transport);
    auto* internet = new QGroupBox(QStringLiteral("Internet"), transport);
    auto* internetColumn = new QGridLayout(internet);
    auto* netware = new QGroupBox(QStringLiteral("NetWare"), transport);
    auto* netwareColumn = new QGridLayout(netware);
    auto* ipx = new QGroupBox(QStringLiteral("IPX"), netware);
    auto* ipxColumn = new QHBoxLayout(ipx);
    transportColumn->addWidget(internet);
    transportColumn->addWidget(netware);

    int internetCount = 0, netwareCount = 0;
    for (size_t i = 0; i < kProtocolBoxes.size(); ++i) {
        const ProtocolBox& entry = kProtocolBoxes[i];
        QWidget* parent = network;
        switch (entry.group) {
            case ProtocolGroup::Network:
                parent = network;
                break;
            case ProtocolGroup::Internet:
                parent = internet;
                break;
            case ProtocolGroup::NetWare:
                parent = netware;
                break;
            case ProtocolGroup::Ipx:
                parent = ipx;
                break;
        }
        auto* box = new QCheckBox(QString::fromLatin1(entry.label), parent);
        ui::SetControlId(*box, entry.control);
        switch (entry.group) {
            case ProtocolGroup::Network:
                networkColumn->addWidget(box);
                break;
            case ProtocolGroup::Internet:
                internetColumn->addWidget(box, internetCount / 3, internetCount % 3);
                ++internetCount;
                break;
            case ProtocolGroup::NetWare:
                netwareColumn->addWidget(box, netwareCount / 3, netwareCount % 3);
                ++netwareCount;
                break;
            case ProtocolGroup::Ipx:
                ipxColumn->addWidget(box);
                break;
        }
        connect(box, &QCheckBox::clicked, this,
                [this, index = static_cast<int>(i)](bool checked) { ClickBox(index, checked); });
    }
    netwareColumn->addWidget(ipx, (netwareCount + 2) / 3, 0, 1, 3);
    networkColumn->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(network);
    top->addWidget(transport, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(MakeUserBox());
    layout->addStretch(1);
}

void CProtocolFilter::OnInitDialog() {
    block_ = stored_;
    states_ = ShowProtocolBoxes(block_);
    for (size_t i = 0; i < kProtocolBoxes.size(); ++i)
        Box(kProtocolBoxes[i].control)->setChecked(states_[i] != 0);
    type_ = block_.userProtocolType;
    dsap_ = block_.userDsap;
    ssap_ = block_.userSsap;
    const bool userDef = block_.select[PROTOCOL_SELECT_USER_DEFINED] != 0;
    if (userDef) {
        const UserProtocolTexts texts = ShowUserProtocol(block_);
        TypeEdit()->setText(QString::fromLatin1(texts.type.c_str()));
        DsapEdit()->setText(QString::fromLatin1(texts.dsap.c_str()));
        SsapEdit()->setText(QString::fromLatin1(texts.ssap.c_str()));
    }
    for (const auto& entry : tw::alias::Aliases().protocols.snapshot())
        NameCombo()->addItem(ui::FromAnsi(entry.name.view()));
    NameCombo()->setEditText(userDef ? ui::FromAnsi(ShowUserProtocol(block_).name) : QString());
    EnableUserControls(userDef);
}

QWidget* CProtocolFilter::MakeUserBox() {
    const QFont font = ui::MakeFont(QStringLiteral("Courier New"), kUserFontPoints);
    auto* box = new QGroupBox(QStringLiteral("User Defined Protocol"), this);
    auto* grid = new QGridLayout(box);
    auto* name = new QComboBox(box);
    ui::SetControlId(*name, kNameCombo);
    name->setEditable(true);
    name->setInsertPolicy(QComboBox::NoInsert);
    name->setCompleter(nullptr);
    name->setFont(font);
    name->lineEdit()->setMaxLength(static_cast<int>(USER_PROTOCOL_NAME_MAX));
    name->setMinimumContentsLength(static_cast<int>(USER_PROTOCOL_NAME_MAX));
    name->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    QLineEdit* type = MakeHexEdit(*box, kTypeEdit, kTypeChars, font);
    QLineEdit* dsap = MakeHexEdit(*box, kDsapEdit, kSapChars, font);
    QLineEdit* ssap = MakeHexEdit(*box, kSsapEdit, kSapChars, font);

    grid->addWidget(new QLabel(QStringLiteral("Protocol Name"), box), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Protocol Type"), box), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("DSAP"), box), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("SSAP"), box), 0, 3);
    grid->addWidget(name, 1, 0);
    grid->addWidget(type, 1, 1);
    grid->addWidget(dsap, 1, 2);
    grid->addWidget(ssap, 1, 3);
    grid->setColumnStretch(0, 1);

    connect(name, &QComboBox::activated, this,
            [this, name](int index) { ChooseAlias(name->itemText(index)); });
    // The name is stored on OK like the other fields, so typing it is a change of the page.
    connect(name->lineEdit(), &QLineEdit::textEdited, this, [this] { SetModified(); });
    WhenLeft(*type, [this](LeaveBy by) { return LeaveTypeEdit(by); });
    WhenLeft(*dsap, [this](LeaveBy by) { return LeaveDsapEdit(by); });
    WhenLeft(*ssap, [this](LeaveBy by) { return LeaveSsapEdit(by); });
    return box;
}

void CProtocolFilter::EnableUserControls(bool enabled) {
    NameCombo()->setEnabled(enabled);
    TypeEdit()->setEnabled(enabled);
    DsapEdit()->setEnabled(enabled);
    SsapEdit()->setEnabled(enabled);
}

bool CProtocolFilter::UserDefChecked() const {
    return states_[static_cast<size_t>(UserDefIndex())] != 0;
}

void CProtocolFilter::ClickBox(int index, bool checked) {
    states_[static_cast<size_t>(index)] = checked ? 1 : 0;
    Box(kProtocolBoxes[static_cast<size_t>(index)].control)->setChecked(checked);
    if (index == UserDefIndex())
        EnableUserControls(checked);
    SetModified();
}

void CProtocolFilter::ChooseAlias(const QString& name) {
    NameCombo()->setEditText(name);
    if (auto texts = ProtocolAliasTexts(ControlText(name, USER_PROTOCOL_NAME_MAX))) {
        TypeEdit()->setText(QString::fromLatin1(texts->type.c_str()));
        DsapEdit()->setText(QString::fromLatin1(texts->dsap.c_str()));
        SsapEdit()->setText(QString::fromLatin1(texts->ssap.c_str()));
    }
    SetModified();
}

bool CProtocolFilter::LeaveHex(QLineEdit* edit, int maxChars, unsigned& held, LeaveBy by) {
    const HexEditLeave leave = LeaveHexEdit(ControlText(edit->text(), maxChars), maxChars, held);
    if (leave.refused) {
        WarningMessage(kInvalidDataWarning);
        if (by == LeaveBy::ThePage)
            return false;
        edit->clear();
        return true;
    }
    if (leave.changed) {
        held = leave.value;
        SetModified();
    }
    return true;
}

bool CProtocolFilter::LeaveTypeEdit(LeaveBy by) {
    return LeaveHex(TypeEdit(), kTypeChars, type_, by);
}
bool CProtocolFilter::LeaveDsapEdit(LeaveBy by) {
    return LeaveHex(DsapEdit(), kSapChars, dsap_, by);
}
bool CProtocolFilter::LeaveSsapEdit(LeaveBy by) {
    return LeaveHex(SsapEdit(), kSapChars, ssap_, by);
}

UserProtocolTexts CProtocolFilter::TextsFromControls() const {
    return {ControlText(NameCombo()->currentText(), USER_PROTOCOL_NAME_MAX),
            ControlText(TypeEdit()->text(), kTypeChars), ControlText(DsapEdit()->text(), kSapChars),
            ControlText(SsapEdit()->text(), kSapChars)};
}

bool CProtocolFilter::OnApply() {
    if (!IsModified())
        return true;
    ProtocolSelection block = block_;
    StoreProtocolBoxes(states_, block);
    if (UserDefChecked()) {
        if (const auto fault = StoreUserProtocol(TextsFromControls(), block)) {
            WarningMessage(kInvalidDataWarning);
            QLineEdit* faulty = *fault == UserProtocolFault::BadType   ? TypeEdit()
                                : *fault == UserProtocolFault::BadDsap ? DsapEdit()
                                : *fault == UserProtocolFault::BadSsap ? SsapEdit()
                                                                       : nullptr;
            if (faulty)
                faulty->clear();
            return false;
        }
    }
    stored_ = block;
    return true;
}

}  // namespace tw::filterdlg
