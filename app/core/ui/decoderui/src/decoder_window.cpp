#include "decoderui/decoder_window.h"

#include "core/engine/engine_types.h"
#include "decoder_menus.h"
#include "decoderui/child_frame.h"
#include "decoderui/decoder_views.h"
#include "decoderui/quendle_doc.h"
#include "shell/main_frame.h"
#include "shell/quendle_app.h"

namespace decoderui {

constexpr win::UINT kDecoderTemplate = 129;

void RegisterDecoderWindow(shell::CQuendleApp& app) {
    ui::CDocTemplate::Factories factories;
    factories.document = [&app] { return new CQuendleDoc(app); };
    factories.frame = [&app] { return new CChildFrame(app); };
    factories.view = [] { return new CQuendleView; };
    factories.menus = [](QWidget* owner) {
        auto* frame = dynamic_cast<shell::CMainFrame*>(owner);
        return frame ? DecoderMenus(*frame) : std::vector<QMenu*>{};
    };
    app.SetTemplateFactories(kDecoderTemplate, std::move(factories));
}

}  // namespace decoderui
