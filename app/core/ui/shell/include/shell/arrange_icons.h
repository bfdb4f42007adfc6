#pragma once

class QMdiArea;

namespace shell {

// Window "&Arrange Icons": the minimised children in a row along the bottom of the client
// area, from the left, a new row above when one is full; the other children stay where they are.
void ArrangeIcons(QMdiArea& area);

}  // namespace shell
