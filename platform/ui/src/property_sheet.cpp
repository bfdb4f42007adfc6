#include "ui/property_sheet.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <utility>

#include "ui/fit_text.h"
#include "ui/tab_rows.h"
#include "win/ui.h"

namespace ui {

PropertySheet::PropertySheet(const QString& caption, QWidget* owner, int selectPage)
    : QDialog(owner), caption_(caption), initial_(selectPage < 0 ? 0 : selectPage) {
    setWindowTitle(caption);
    tabs_ = new MultiRowTabBar(this);
    stack_ = new QStackedWidget(this);
    ok_ = new QPushButton(tr("OK"), this);
    cancel_ = new QPushButton(tr("Cancel"), this);
    back_ = new QPushButton(tr("< &Back"), this);
    next_ = new QPushButton(tr("&Next >"), this);
    finish_ = new QPushButton(tr("Finish"), this);
    ok_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {back_, next_, finish_, ok_, cancel_})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(stack_, 1);
    layout->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, [this] { PressOk(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { PressCancel(); });
    connect(back_, &QPushButton::clicked, this, [this] { PressBack(); });
    connect(next_, &QPushButton::clicked, this, [this] { PressNext(); });
    connect(finish_, &QPushButton::clicked, this, [this] { PressFinish(); });
    // The tab bar has already moved when it reports the change; a refusal moves it back.
    connect(tabs_, &MultiRowTabBar::currentChanged, this, [this](int index) {
        if (switching_ || index == active_ || active_ < 0)
            return;
        if (!ChangePage(index)) {
            switching_ = true;
            tabs_->setCurrentIndex(active_);
            switching_ = false;
        }
    });
    // The keys that turn the pages of a sheet, wherever the focus is inside it.
    const std::pair<QKeySequence, int> steps[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), +1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), +1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
    for (const auto& [keys, step] : steps) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step = step] { StepPage(step); });
    }
    UpdateButtons();
}

PropertySheet::~PropertySheet() = default;

void PropertySheet::AddPage(PropertyPage* page) {
    if (!page)
        return;
    page->sheet_ = this;
    pages_.push_back(page);
    stack_->addWidget(page);
    switching_ = true;
    tabs_->addTab(page->caption());
    switching_ = false;
}

PropertyPage* PropertySheet::GetPage(int index) const {
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return pages_[static_cast<size_t>(index)];
}

int PropertySheet::GetPageIndex(const PropertyPage* page) const {
    for (int i = 0; i < GetPageCount(); ++i) {
        if (pages_[static_cast<size_t>(i)] == page)
            return i;
    }
    return -1;
}

bool PropertySheet::SetActivePage(int index) {
    if (!GetPage(index))
        return false;
    if (active_ < 0) {
        initial_ = index;
        return true;
    }
    return ChangePage(index);
}

void PropertySheet::SetWizardMode() {
    wizard_ = true;
    UpdateButtons();
}

void PropertySheet::SetChildMode() {
    child_ = true;
    setWindowFlags(Qt::Widget);
    layout()->setContentsMargins(0, 0, 0, 0);
    UpdateButtons();
}

void PropertySheet::SetWizardButtons(unsigned flags) {
    wizardButtons_ = flags;
    UpdateButtons();
}

int PropertySheet::DoModal() {
    return exec();
}

// Before the window takes its first size, so that it is sized for the largest page.
void PropertySheet::setVisible(bool visible) {
    if (visible && !isVisible())
        PrepareFirstShow();
    QDialog::setVisible(visible);
}

// A sheet shown as part of its parent window gets no setVisible of its own.
void PropertySheet::showEvent(QShowEvent* event) {
    PrepareFirstShow();
    QDialog::showEvent(event);
}

void PropertySheet::PrepareFirstShow() {
    if (active_ >= 0 || pages_.empty())
        return;
    MakeAllControls();
    if (initial_ >= GetPageCount())
        initial_ = 0;
    Activate(initial_);
    if (PropertyPage* page = GetPage(active_))
        FocusFirstField(*page);
}

// The pages make their controls after the buttons exist: Tab goes from the tabs through the
// page's controls to the buttons and round again.
void PropertySheet::KeepButtonsLast() {
    for (QWidget* button : {back_, next_, finish_, ok_, cancel_}) {
        QWidget* last = previousInFocusChain();
        if (last != button)
            QWidget::setTabOrder(last, button);
    }
}

void PropertySheet::FocusFirstField(PropertyPage& page) {
    for (QWidget* widget = page.nextInFocusChain(); widget != &page;
         widget = widget->nextInFocusChain()) {
        if (page.isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) &&
            widget->isEnabled() && widget->isVisibleTo(&page)) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void PropertySheet::MakeAllControls() {
    QStringList captions{caption_};
    for (PropertyPage* page : pages_) {
        if (!page->controlsMade_) {
            page->controlsMade_ = true;
            page->MakeControls();
        }
        captions << page->caption();
    }
    KeepButtonsLast();
    if (!child_)
        FitCaptions(*this, captions);
}

void PropertySheet::StepPage(int step) {
    if (wizard_ || active_ < 0 || pages_.empty())
        return;
    const int n = GetPageCount();
    ChangePage(((active_ + step) % n + n) % n);
}

void PropertySheet::reject() {
    if (!child_)
        PressCancel();
}

bool PropertySheet::ChangePage(int index) {
    if (!GetPage(index))
        return false;
    if (index == active_)
        return true;
    if (PropertyPage* current = GetPage(active_); current && !current->OnKillActive())
        return false;
    return Activate(index);
}

// Makes the page on first use, then lets it agree to become active.
bool PropertySheet::Activate(int index) {
    PropertyPage* page = GetPage(index);
    if (!page)
        return false;
    if (!page->controlsMade_) {
        page->controlsMade_ = true;
        page->MakeControls();
    }
    if (!page->created_) {
        page->created_ = true;
        page->OnInitDialog();
        KeepButtonsLast();
    }
    if (!page->OnSetActive())
        return false;
    ShowPage(index);
    return true;
}

void PropertySheet::ShowPage(int index) {
    active_ = index;
    stack_->setCurrentIndex(index);
    switching_ = true;
    tabs_->setCurrentIndex(index);
    switching_ = false;
    UpdateTitle();
    UpdateButtons();
}

bool PropertySheet::PressOk() {
    if (wizard_)
        return false;
    if (PropertyPage* current = GetPage(active_); current && !current->OnKillActive())
        return false;
    for (int i = 0; i < GetPageCount(); ++i) {
        PropertyPage* page = GetPage(i);
        if (!page->created_)
            continue;
        if (!page->OnApply()) {
            if (i != active_)
                ShowPage(i);
            return false;
        }
    }
    done(win::IDOK);
    return true;
}

void PropertySheet::PressCancel() {
    for (PropertyPage* page : pages_) {
        if (page->created_)
            page->OnCancel();
    }
    done(win::IDCANCEL);
}

bool PropertySheet::PressBack() {
    if (!wizard_ || !(wizardButtons_ & PSWIZB_BACK))
        return false;
    PropertyPage* current = GetPage(active_);
    if (!current || !current->OnKillActive())
        return false;
    return WizardMove(current->OnWizardBack(), -1);
}

bool PropertySheet::PressNext() {
    if (!wizard_ || !(wizardButtons_ & PSWIZB_NEXT) || (wizardButtons_ & PSWIZB_FINISH))
        return false;
    PropertyPage* current = GetPage(active_);
    if (!current || !current->OnKillActive())
        return false;
    return WizardMove(current->OnWizardNext(), +1);
}

bool PropertySheet::PressFinish() {
    if (!wizard_ || !(wizardButtons_ & PSWIZB_FINISH))
        return false;
    PropertyPage* current = GetPage(active_);
    if (!current || !current->OnKillActive() || !current->OnWizardFinish())
        return false;
    done(ID_WIZFINISH);
    return true;
}

// A page's answer: 0 the neighbour in `step` direction, -1 stay, else a template id.
bool PropertySheet::WizardMove(int answer, int step) {
    if (answer == -1)
        return false;
    const int target = answer == 0 ? active_ + step : IndexOfTemplate(answer);
    if (!GetPage(target))
        return false;
    return Activate(target);
}

int PropertySheet::IndexOfTemplate(int templateId) const {
    for (int i = 0; i < GetPageCount(); ++i) {
        if (pages_[static_cast<size_t>(i)]->templateId() == templateId)
            return i;
    }
    return -1;
}

void PropertySheet::UpdateButtons() {
    tabs_->setVisible(!wizard_);
    ok_->setVisible(!wizard_ && !child_);
    cancel_->setVisible(!child_);
    back_->setVisible(wizard_);
    const bool finishing = wizardButtons_ & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH);
    next_->setVisible(wizard_ && !finishing);
    finish_->setVisible(wizard_ && finishing);
    back_->setEnabled(wizardButtons_ & PSWIZB_BACK);
    next_->setEnabled(wizardButtons_ & PSWIZB_NEXT);
    finish_->setEnabled(wizardButtons_ & PSWIZB_FINISH);
    ok_->setDefault(!wizard_);
    next_->setDefault(wizard_ && !finishing);
    finish_->setDefault(wizard_ && finishing);
}

// A wizard without a caption of its own shows the title of the page it is on.
void PropertySheet::UpdateTitle() {
    if (!wizard_ || !caption_.isEmpty())
        return;
    if (PropertyPage* page = GetPage(active_))
        setWindowTitle(page->caption());
}

}  // namespace ui
