#include "sendui/send_window.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "shell/main_frame.h"
#include "shell/quendle_app.h"

namespace sendui {
namespace {

constexpr win::UINT kSendTemplate = 140;

// Decoder: the packet goes to the application's hand-over slot and New opens a decoder window
// holding it. A slot nobody took is emptied, so a later New starts empty.
void HandOverToDecoder(shell::CQuendleApp& app, std::unique_ptr<core::PacketEntry> packet) {
    app.m_pHandOverPacket = std::move(packet);
    app.m_Engine.SetNewDocMode(core::NEW_DOC_HAND_OVER);
    if (app.m_pMainFrame)
        app.m_pMainFrame->Router().Route(ui::ID_FILE_NEW);
    if (app.m_pHandOverPacket) {
        app.m_pHandOverPacket.reset();
        app.m_Engine.SetNewDocMode(core::NEW_DOC_EMPTY);
    }
}

}  // namespace

bool CSendDoc::OnNewDocument() {
    if (!ui::CDocument::OnNewDocument())
        return false;
    SetTitle(kTitle);
    return true;
}

CSendFormView::CSendFormView(core::CaptureEngine& engine) : form_(new CSendView(engine, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form_);
}

void CSendFrm::closeEvent(QCloseEvent* event) {
    if (auto* view = dynamic_cast<CSendFormView*>(GetActiveView()))
        view->form().StopSending();
    shell::CPanelFrame::closeEvent(event);
}

void RegisterSendWindow(shell::CQuendleApp& app) {
    ui::CDocTemplate::Factories factories;
    factories.document = [] { return new CSendDoc; };
    factories.frame = [] { return new CSendFrm; };
    factories.view = [&app] {
        auto* view = new CSendFormView(app.m_Engine);
        view->form().SetDecoderHook([&app](std::unique_ptr<core::PacketEntry> packet) {
            HandOverToDecoder(app, std::move(packet));
        });
        return view;
    };
    app.SetTemplateFactories(kSendTemplate, std::move(factories));
}

}  // namespace sendui
