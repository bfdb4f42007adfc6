#include "filterui/controls/ip_addr_ctrl.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

constexpr int kFields = tw::controls::IpAddrFields::kFields;

// One field: digits only, and the keys that walk between the fields.
class IpFieldEdit : public QLineEdit {
  public:
    IpFieldEdit(CIpAddressCtrl& owner, int index)
        : QLineEdit(&owner), owner_(&owner), index_(index) {
        setFrame(false);
        setMaxLength(3);
        setAlignment(Qt::AlignCenter);
        setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,3}")), this));
    }

    // The owner is going: a focus change while its children are deleted must not reach it.
    void Detach() { owner_ = nullptr; }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const bool atStart = cursorPosition() == 0 && !hasSelectedText();
        const bool atEnd = cursorPosition() == text().size() && !hasSelectedText();
        if (plain && (event->key() == Qt::Key_Period || event->key() == Qt::Key_Space)) {
            if (!text().isEmpty())
                Next();
            return;
        }
        if (plain && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Left) &&
            atStart && index_ > 0) {
            owner_->FocusField(index_ - 1, true);
            return;
        }
        if (plain && event->key() == Qt::Key_Right && atEnd) {
            Next();
            return;
        }
        const QString typed = event->text();
        if (plain && typed.size() == 1 && typed[0].isPrint() && !typed[0].isDigit())
            return;
        QLineEdit::keyPressEvent(event);
        if (plain && typed.size() == 1 && typed[0].isDigit() && text().size() == 3 && atEnd)
            Next();
    }
    void focusOutEvent(QFocusEvent* event) override {
        if (owner_)
            owner_->CommitField(index_);
        QLineEdit::focusOutEvent(event);
    }

  private:
    void Next() {
        if (index_ + 1 < kFields)
            owner_->FocusField(index_ + 1, false);
    }

    CIpAddressCtrl* owner_;
    int index_;
};

}  // namespace

CIpAddressCtrl::CIpAddressCtrl(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(0);
    const int fieldWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000"));
    for (int i = 0; i < kFields; ++i) {
        if (i > 0)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        auto* edit = new IpFieldEdit(*this, i);
        edit->setFixedWidth(fieldWidth);
        connect(edit, &QLineEdit::textEdited, this,
                [this, i](const QString& text) { fields_.SetText(i, text.toStdString()); });
        edits_[static_cast<std::size_t>(i)] = edit;
        layout->addWidget(edit);
    }
    setFocusProxy(edits_[0]);
    // Four fields and their dots side by side, however wide the cell it stands in.
    setSizePolicy(QSizePolicy::Fixed, sizePolicy().verticalPolicy());
}

CIpAddressCtrl::~CIpAddressCtrl() {
    for (QLineEdit* edit : edits_)
        static_cast<IpFieldEdit*>(edit)->Detach();
}

int CIpAddressCtrl::GetAddress(std::uint8_t out[4]) {
    for (int i = 0; i < kFields; ++i)
        CommitField(i);
    return fields_.GetAddress(out);
}

void CIpAddressCtrl::SetAddress(const std::uint8_t in[4]) {
    fields_.SetAddress(in);
    ShowFields();
}

void CIpAddressCtrl::SetAddress(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2,
                                std::uint8_t b3) {
    const std::uint8_t bytes[4] = {b0, b1, b2, b3};
    SetAddress(bytes);
}

void CIpAddressCtrl::ClearAddress() {
    fields_.Clear();
    ShowFields();
}

void CIpAddressCtrl::FocusField(int index, bool atEnd) {
    if (index < 0 || index >= kFields)
        return;
    QLineEdit* edit = field(index);
    edit->setFocus(Qt::OtherFocusReason);
    if (atEnd)
        edit->setCursorPosition(static_cast<int>(edit->text().size()));
    else
        edit->selectAll();
}

void CIpAddressCtrl::CommitField(int index) {
    fields_.Commit(index);
    QLineEdit* edit = field(index);
    const QString shown = QString::fromStdString(fields_.text(index));
    if (edit->text() != shown)
        edit->setText(shown);
}

void CIpAddressCtrl::ShowFields() {
    for (int i = 0; i < kFields; ++i)
        field(i)->setText(QString::fromStdString(fields_.text(i)));
}
