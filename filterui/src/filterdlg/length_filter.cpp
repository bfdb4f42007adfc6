#include "filterui/filterdlg/length_filter.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "filterui/filterdlg/icons.h"
#include "msgbox/msgbox.h"
#include "ui/dialog_item.h"
#include "ui/fonts.h"

namespace tw::filterdlg {
namespace {

constexpr double kBarFontPoints = 9;
constexpr int kOnOffIconSize = 24;
const QColor kBarWhite(255, 255, 255);
const QColor kBarRange(0, 0, 160);
const QColor kBarLine(0, 0, 255);
const QColor kCountText(0, 0, 255);
const QColor kCountBack(255, 255, 0);

QSlider* MakeSlider(QWidget& parent, int control) {
    auto* slider = new QSlider(Qt::Horizontal, &parent);
    ui::SetControlId(*slider, control);
    slider->setRange(kMinFrameSize, kMaxFrameSize);
    slider->setPageStep(1);
    slider->setSingleStep(1);
    slider->setTickInterval(kSizeTickInterval);
    slider->setTickPosition(QSlider::TicksBelow);
    return slider;
}

QLineEdit* MakeSizeEdit(QWidget& parent, int control) {
    auto* edit = new QLineEdit(&parent);
    ui::SetControlId(*edit, control);
    edit->setMaxLength(kSizeEditChars);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    return edit;
}

}  // namespace

CFrameSizeBar::CFrameSizeBar(QWidget* parent)
    : QFrame(parent), font_(ui::MakeFont(QStringLiteral("Courier New"), kBarFontPoints)) {
    const QFontMetrics metrics(font_);
    charWidth_ = metrics.averageCharWidth() + 1;
    lineHeight_ = metrics.height() + metrics.leading();
    setFrameStyle(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

CFrameSizeBar::~CFrameSizeBar() = default;

void CFrameSizeBar::SetRange(int minSize, int maxSize) {
    minSize_ = minSize;
    maxSize_ = maxSize;
    update();
}

QSize CFrameSizeBar::sizeHint() const {
    return {charWidth_ * 24, lineHeight_ + 6};
}

void CFrameSizeBar::paintEvent(QPaintEvent*) {
    const QRect client = contentsRect();
    const int w = client.width(), h = client.height();
    const SizeBarLayout layout = LayOutSizeBar(w, h, minSize_, maxSize_, charWidth_, lineHeight_);
    QPainter painter(this);
    painter.translate(client.topLeft());
    if (layout.singleLine) {
        painter.fillRect(0, 0, w, h, kBarWhite);
        painter.setPen(kBarLine);
        painter.drawLine(layout.x1, 0, layout.x1, h - 1);
    } else {
        painter.fillRect(0, 0, layout.x1, h, kBarWhite);
        painter.fillRect(layout.x1, 0, layout.x2 - layout.x1, h, kBarRange);
        painter.fillRect(layout.x2, 0, w - layout.x2, h, kBarWhite);
    }
    // Opaque text in the bar's own colours; the painter is dropped afterwards, so nothing of
    // them stays behind.
    painter.setFont(font_);
    painter.setPen(kCountText);
    painter.setBackground(kCountBack);
    painter.setBackgroundMode(Qt::OpaqueMode);
    const QFontMetrics metrics(font_);
    painter.drawText(layout.textX, layout.textY + metrics.ascent(),
                     QString::fromLatin1(layout.count.c_str()));
}

CSizeSpin::CSizeSpin(QWidget* parent) : QWidget(parent) {
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {up_, down_}) {
        button->setAutoRepeat(true);
        button->setFixedSize(16, 11);
        button->setFocusPolicy(Qt::NoFocus);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    connect(up_, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

CSizeSpin::~CSizeSpin() = default;

void CSizeSpin::SetBuddy(QLineEdit* buddy) {
    if (buddy_)
        buddy_->removeEventFilter(this);
    buddy_ = buddy;
    if (buddy_)
        buddy_->installEventFilter(this);
}

void CSizeSpin::Step(int step) {
    if (onStep)
        onStep(position_, step);
}

bool CSizeSpin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buddy_ && event->type() == QEvent::KeyPress && isEnabled()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain =
            key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
        if (plain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            Step(key->key() == Qt::Key_Up ? +1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

CLengthFilter::CLengthFilter(FilterSettings& working)
    : CFilterPage(155, QStringLiteral("Frame Size")), stored_(working.sizeRanges) {}

CLengthFilter::~CLengthFilter() = default;

CFrameSizeBar* CLengthFilter::Bar(int range) const {
    return ui::DlgItem<CFrameSizeBar>(*this, kControls[static_cast<size_t>(range)].bar);
}

void CLengthFilter::MakeControls() {
    auto* layout = new QVBoxLayout(this);
    for (int range = 0; range < kRanges; ++range)
        layout->addWidget(MakeRange(range));
    layout->addStretch(1);
}

void CLengthFilter::OnInitDialog() {
    for (int range = 0; range < kRanges; ++range) {
        ranges_[static_cast<size_t>(range)] = OpenSizeRange(stored_[range]);
        ShowRange(range);
    }
}

QWidget* CLengthFilter::MakeRange(int range) {
    const RangeControls& ids = kControls[static_cast<size_t>(range)];
    auto* group = new QGroupBox(QStringLiteral("Configuration%1").arg(range + 1), this);
    auto* column = new QVBoxLayout(group);

    // Made in screen order, which the Tab key follows.
    QSlider* minSlider = MakeSlider(*group, ids.minSlider);
    QLineEdit* minEdit = MakeSizeEdit(*group, ids.minEdit);
    auto* minSpin = new CSizeSpin(group);
    minSpin->setObjectName(QString::number(ids.minSpin));
    minSpin->SetBuddy(minEdit);
    auto* bar = new CFrameSizeBar(group);
    bar->setObjectName(QString::number(ids.bar));
    QLineEdit* maxEdit = MakeSizeEdit(*group, ids.maxEdit);
    auto* maxSpin = new CSizeSpin(group);
    maxSpin->setObjectName(QString::number(ids.maxSpin));
    maxSpin->SetBuddy(maxEdit);
    QSlider* maxSlider = MakeSlider(*group, ids.maxSlider);
    auto* onOff = new QPushButton(group);
    onOff->setObjectName(QString::number(ids.onOff));
    onOff->setIconSize(QSize(kOnOffIconSize, kOnOffIconSize));
    ShowIcon(*onOff, kIconOff);

    auto* row = new QHBoxLayout;
    row->addWidget(minEdit);
    row->addWidget(minSpin);
    row->addWidget(bar, 1);
    row->addWidget(maxEdit);
    row->addWidget(maxSpin);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(onOff);
    bottom->addStretch(1);
    column->addWidget(minSlider);
    column->addLayout(row);
    column->addWidget(maxSlider);
    column->addLayout(bottom);

    connect(minSlider, &QSlider::valueChanged, this,
            [this, range](int position) { MoveMinimum(range, position); });
    connect(maxSlider, &QSlider::valueChanged, this,
            [this, range](int position) { MoveMaximum(range, position); });
    minSpin->onStep = [this, range](int position, int step) { StepMinimum(range, position, step); };
    maxSpin->onStep = [this, range](int position, int step) { StepMaximum(range, position, step); };
    WhenLeft(*minEdit, [this, range](LeaveBy by) { return LeaveMinimumEdit(range, by); });
    WhenLeft(*maxEdit, [this, range](LeaveBy by) { return LeaveMaximumEdit(range, by); });
    connect(onOff, &QPushButton::clicked, this, [this, range] { ToggleRange(range); });
    return group;
}

// Sliders, spins, edits, bar and button show the range as it stands.
void CLengthFilter::ShowRange(int range) {
    const RangeControls& ids = kControls[static_cast<size_t>(range)];
    const SizeRangeState& state = Range(range);
    for (auto [control, value] :
         {std::pair{ids.minSlider, state.minSize}, std::pair{ids.maxSlider, state.maxSize}}) {
        QSlider* slider = ui::DlgItem<QSlider>(*this, control);
        const QSignalBlocker quiet(slider);
        slider->setValue(value);
    }
    ui::DlgItem<CSizeSpin>(*this, ids.minSpin)->SetPosition(state.minSize);
    ui::DlgItem<CSizeSpin>(*this, ids.maxSpin)->SetPosition(state.maxSize);
    ui::DlgItem<QLineEdit>(*this, ids.minEdit)
        ->setText(QString::fromStdString(SizeText(state.minSize)));
    ui::DlgItem<QLineEdit>(*this, ids.maxEdit)
        ->setText(QString::fromStdString(SizeText(state.maxSize)));
    Bar(range)->SetRange(state.minSize, state.maxSize);
    ShowIcon(*ui::DlgItem<QPushButton>(*this, ids.onOff), state.on ? kIconOn : kIconOff);
}

void CLengthFilter::Changed(int range, const SizeRangeState& state) {
    ranges_[static_cast<size_t>(range)] = state;
    ShowRange(range);
    SetModified();
}

void CLengthFilter::MoveMinimum(int range, int position) {
    Changed(range, MinimumMoved(Range(range), position));
}

void CLengthFilter::MoveMaximum(int range, int position) {
    Changed(range, MaximumMoved(Range(range), position));
}

void CLengthFilter::StepMinimum(int range, int position, int step) {
    Changed(range, MinimumStepped(Range(range), position, step));
}

void CLengthFilter::StepMaximum(int range, int position, int step) {
    Changed(range, MaximumStepped(Range(range), position, step));
}

bool CLengthFilter::LeaveMinimumEdit(int range, LeaveBy by) {
    QLineEdit* edit = ui::DlgItem<QLineEdit>(*this, kControls[static_cast<size_t>(range)].minEdit);
    const SizeEditResult result =
        MinimumTyped(Range(range), ControlText(edit->text(), kSizeEditChars));
    return TakeTyped(range, result, by);
}

bool CLengthFilter::LeaveMaximumEdit(int range, LeaveBy by) {
    QLineEdit* edit = ui::DlgItem<QLineEdit>(*this, kControls[static_cast<size_t>(range)].maxEdit);
    const SizeEditResult result =
        MaximumTyped(Range(range), ControlText(edit->text(), kSizeEditChars));
    return TakeTyped(range, result, by);
}

bool CLengthFilter::TakeTyped(int range, const SizeEditResult& result, LeaveBy by) {
    if (result.refused) {
        WarningMessage(kInvalidDataWarning);
        if (by == LeaveBy::ThePage)
            return false;
    }
    Changed(range, result.state);
    return true;
}

void CLengthFilter::ToggleRange(int range) {
    SizeRangeState state = Range(range);
    state.on = state.on ? 0 : 1;
    Changed(range, state);
}

bool CLengthFilter::OnApply() {
    if (!IsModified())
        return true;
    for (int range = 0; range < kRanges; ++range) {
        const CFrameSizeBar* bar = Bar(range);
        SizeRangeState state = Range(range);
        state.minSize = bar->minSize();
        state.maxSize = bar->maxSize();
        stored_[range] = StoreSizeRange(state);
    }
    return true;
}

}  // namespace tw::filterdlg
