#pragma once

#include <QKeyEvent>

#include "ui/key_events.h"

namespace tw::controls {

// Ctrl and Alt chords stay the frame's (the dialog's shortcuts); any other key goes to the
// control's model, and the frame gets it only when the model did not take it.
template <typename Model>
bool ModelTakesKey(Model& model, const QKeyEvent& event) {
    return !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
           model.KeyDown(ui::VirtualKeyOf(event));
}

}  // namespace tw::controls
