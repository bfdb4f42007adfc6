#include "ui_testing/fit_check.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>

namespace ui_testing {
namespace {

// A line edit keeps this much room on each side of its text.
constexpr int kLineEditMargin = 2;
// Fields of up to this many characters (numbers, ports, address parts) show them all.
constexpr int kShortField = 8;

QString Describe(const QWidget& widget, const QString& text, QSize has, QSize needs) {
    const QString name = widget.objectName().isEmpty() ? QString() : " " + widget.objectName();
    return QStringLiteral("%1%2 '%3': %4x%5 < %6x%7")
        .arg(QString::fromLatin1(widget.metaObject()->className()), name, text)
        .arg(has.width())
        .arg(has.height())
        .arg(needs.width())
        .arg(needs.height());
}

bool Smaller(QSize has, QSize needs) {
    return has.width() < needs.width() || has.height() < needs.height();
}

QString Plain(QString text) {
    return text.remove(QLatin1Char('&'));
}

void CheckLabel(const QLabel& label, QStringList& faults) {
    if (label.text().isEmpty() || label.wordWrap())
        return;
    const QSize needs = label.minimumSizeHint();
    if (Smaller(label.size(), needs))
        faults << Describe(label, label.text(), label.size(), needs);
}

void CheckLineEdit(const QLineEdit& edit, QStringList& faults) {
    // A spin box sizes its own edit inside its frame; only the text has to fit there.
    const bool inSpinBox = qobject_cast<const QAbstractSpinBox*>(edit.parentWidget()) != nullptr;
    const QSize least = edit.minimumSizeHint();
    if (!inSpinBox && Smaller(edit.size(), least)) {
        faults << Describe(edit, edit.text(), edit.size(), least);
        return;
    }
    if (edit.echoMode() != QLineEdit::Normal)
        return;
    // A short field shows as many characters as it takes, whatever is typed into it.
    QString text = edit.text();
    if (edit.maxLength() <= kShortField && edit.isEnabled() && !edit.isReadOnly())
        text = QString(edit.maxLength(), QLatin1Char('0'));
    if (text.isEmpty())
        return;
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame()
                           ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
                           : 0;
    const QRect contents = edit.style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
                               .marginsRemoved(edit.textMargins());
    const int room = contents.width() - 2 * kLineEditMargin;
    const int needs = edit.fontMetrics().horizontalAdvance(text);
    if (room < needs)
        faults << Describe(edit, text, {room, contents.height()},
                           {needs, edit.fontMetrics().height()});
}

void CheckCombo(const QComboBox& combo, QStringList& faults) {
    const QString text = combo.currentText();
    if (text.isEmpty())
        return;
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, &combo);
    const int room = field.width() - (combo.isEditable() ? 2 * kLineEditMargin : 0);
    const int needs = combo.fontMetrics().horizontalAdvance(text);
    if (room < needs)
        faults << Describe(combo, text, {room, field.height()},
                           {needs, combo.fontMetrics().height()});
}

void CheckButton(const QAbstractButton& button, QStringList& faults) {
    if (button.text().isEmpty())
        return;
    if (qobject_cast<const QCheckBox*>(&button) || qobject_cast<const QRadioButton*>(&button)) {
        const QSize needs = button.sizeHint();
        if (Smaller(button.size(), needs))
            faults << Describe(button, button.text(), button.size(), needs);
        return;
    }
    const int frame = button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    int needs = button.fontMetrics().horizontalAdvance(Plain(button.text())) + 2 * frame;
    if (!button.icon().isNull())
        needs += button.iconSize().width();
    const int height = button.fontMetrics().height();
    if (Smaller(button.size(), {needs, height}))
        faults << Describe(button, button.text(), button.size(), {needs, height});
}

void CheckGroupBox(const QGroupBox& box, QStringList& faults) {
    if (box.title().isEmpty())
        return;
    const int needs = box.fontMetrics().horizontalAdvance(Plain(box.title()));
    if (box.width() < needs)
        faults << Describe(box, box.title(), box.size(), {needs, box.height()});
}

void CheckHeader(const QHeaderView& header, QStringList& faults) {
    const QAbstractItemModel* model = header.model();
    if (!model || header.orientation() != Qt::Horizontal)
        return;
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int section = 0; section < header.count(); ++section) {
        if (header.isSectionHidden(section) || header.sectionSize(section) == 0)
            continue;
        const QString text = model->headerData(section, Qt::Horizontal).toString();
        const int needs = header.fontMetrics().horizontalAdvance(text) + 2 * margin;
        const int has = header.sectionSize(section);
        if (has < needs && !header.property("elidesTexts").toBool())
            faults << Describe(header, text, {has, header.height()}, {needs, header.height()});
    }
    const QSize least = {0, header.fontMetrics().height()};
    if (header.height() < least.height())
        faults << Describe(header, QString(), header.size(), least);
}

void CheckOne(const QWidget& widget, QStringList& faults) {
    if (auto* label = qobject_cast<const QLabel*>(&widget))
        CheckLabel(*label, faults);
    else if (auto* edit = qobject_cast<const QLineEdit*>(&widget))
        CheckLineEdit(*edit, faults);
    else if (auto* combo = qobject_cast<const QComboBox*>(&widget))
        CheckCombo(*combo, faults);
    else if (auto* button = qobject_cast<const QAbstractButton*>(&widget))
        CheckButton(*button, faults);
    else if (auto* box = qobject_cast<const QGroupBox*>(&widget))
        CheckGroupBox(*box, faults);
    else if (auto* header = qobject_cast<const QHeaderView*>(&widget))
        CheckHeader(*header, faults);
}

// Inside a scrolled area a control may lie outside what is shown; the scroll bars reach it.
bool Scrolled(const QWidget& widget, const QWidget& root) {
    for (const QWidget* w = widget.parentWidget(); w && w != &root; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(w))
            return true;
    }
    return false;
}

// A control that reaches out of the window part it sits in is cut by it.
void CheckInsideParent(const QWidget& widget, const QWidget& root, QStringList& faults) {
    const QWidget* parent = widget.parentWidget();
    if (&widget == &root || !parent || widget.isWindow() || Scrolled(widget, root))
        return;
    if (!parent->rect().contains(widget.geometry()))
        faults << QStringLiteral("%1 %2 reaches out of its parent %3: %4,%5 %6x%7 in %8x%9")
                      .arg(QString::fromLatin1(widget.metaObject()->className()),
                           widget.objectName(),
                           QString::fromLatin1(parent->metaObject()->className()))
                      .arg(widget.x())
                      .arg(widget.y())
                      .arg(widget.width())
                      .arg(widget.height())
                      .arg(parent->width())
                      .arg(parent->height());
}

}  // namespace

QList<QWidget*> TabChain(const QWidget& root) {
    QList<QWidget*> chain;
    const QWidget* start = &root;
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (!root.isAncestorOf(w) || !w->isVisibleTo(&root) || !w->isEnabled() ||
            !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            continue;
        if (qobject_cast<const QComboBox*>(w->parentWidget()))
            continue;
        if (!chain.contains(w))
            chain << w;
    }
    return chain;
}

QStringList TabOrderFaults(const QWidget& root) {
    QStringList faults;
    const QList<QWidget*> chain = TabChain(root);
    auto place = [&root](const QWidget* w) { return QRect(w->mapTo(&root, QPoint()), w->size()); };
    auto name = [](const QWidget* w) {
        return QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName();
    };
    for (qsizetype i = 1; i < chain.size(); ++i) {
        const QRect from = place(chain[i - 1]);
        const QRect to = place(chain[i]);
        const bool sameRow = to.top() < from.bottom() && from.top() < to.bottom();
        if (sameRow && to.right() < from.left())
            faults << QStringLiteral("Tab goes back left from %1 to %2")
                          .arg(name(chain[i - 1]), name(chain[i]));
    }
    return faults;
}

QStringList CutTexts(const QWidget& root) {
    QStringList faults;
    QList<const QWidget*> widgets{&root};
    for (const QWidget* child : root.findChildren<const QWidget*>())
        widgets << child;
    for (const QWidget* widget : widgets) {
        if (widget != &root && !widget->isVisibleTo(&root))
            continue;
        // An editable combo's own line edit is checked as the combo.
        if (qobject_cast<const QComboBox*>(widget->parentWidget()))
            continue;
        CheckOne(*widget, faults);
        CheckInsideParent(*widget, root, faults);
    }
    return faults;
}

}  // namespace ui_testing
