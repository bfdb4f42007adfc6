#pragma once

#include <QPixmap>
#include <cstdint>

namespace decoderui {

// The list's 12 x 12 mark pictures: bitmap 148 for a marked row, 155 for any other.
const QPixmap& MarkBitmap(bool marked);
// The tree's pictures of bitmap 153, 15 pixels wide: a display-line image shows the layer of
// its protocol, a header block for a banner line and a small block for a field line.
const QPixmap& TreeImage(uint32_t image);

}  // namespace decoderui
