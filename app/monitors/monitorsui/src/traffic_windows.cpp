#include "monitorsui/traffic_windows.h"

#include <QVBoxLayout>

#include "netutil/time_fields.h"
#include "shell/panel_frame.h"
#include "shell/quendle_app.h"

namespace monitorsui {
namespace {

constexpr win::UINT kTrafficTemplate = 132;
constexpr win::UINT kHistoryTemplate = 133;

void FitForm(ui::CView& view, QWidget* form) {
    auto* layout = new QVBoxLayout(&view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    view.setFocusProxy(form);
}

TimeFields ProgramStart(const core::CaptureEngine& engine) {
    TimeFields start{};
    TimeCnv(static_cast<time_t>(engine.StartTime()), &start);
    return start;
}

}  // namespace

bool CPanelTitleDoc::OnNewDocument() {
    if (!ui::CDocument::OnNewDocument())
        return false;
    SetTitle(title_);
    return true;
}

CTrafficWnd::CTrafficWnd(core::CaptureEngine& engine, const TimeFields& programStart)
    : form_(new CTrafficView(engine, programStart, this)) {
    FitForm(*this, form_);
}

CHistoryWnd::CHistoryWnd(core::CaptureEngine& engine) : form_(new CHistoryView(engine, this)) {
    FitForm(*this, form_);
}

void RegisterTrafficWindows(shell::CQuendleApp& app) {
    core::CaptureEngine& engine = app.m_Engine;
    app.SetTemplateFactories(kTrafficTemplate,
                             {[] { return new CPanelTitleDoc("Traffic Information"); },
                              [] { return new shell::CPanelFrame; },
                              [&engine] { return new CTrafficWnd(engine, ProgramStart(engine)); },
                              {}});
    app.SetTemplateFactories(kHistoryTemplate,
                             {[] { return new CPanelTitleDoc("Traffic History"); },
                              [] { return new shell::CPanelFrame; },
                              [&engine] { return new CHistoryWnd(engine); },
                              {}});
}

}  // namespace monitorsui
