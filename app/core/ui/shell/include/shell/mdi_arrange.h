#pragma once

class QMdiArea;

namespace shell {

// Window "&Tile" and "&Cascade": the shown, not minimised children inside the client area as it
// is; the main window keeps its size and the active child stays on top. Panels keep their fixed
// size, sizable windows share the rest.
void TileChildren(QMdiArea& area);
void CascadeChildren(QMdiArea& area);

}  // namespace shell
