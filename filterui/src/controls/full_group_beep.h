#pragma once

namespace tw::controls {

// The sound of a fifth digit typed into a full IPv6 group (400 Hz for 100 ms where the
// platform can play a tone).
void BeepFullGroup();

}  // namespace tw::controls
