#pragma once

#include <QPixmap>
#include <cstdint>

namespace decoderui {

// The list's 12 x 12 mark pictures: bitmap 148 for a marked row, 155 for any other.
const QPixmap& MarkBitmap(bool marked);
// The tree's pictures of bitmap 153, 15 pixels wide, one per display-line image.
const QPixmap& TreeImage(uint32_t image);

}  // namespace decoderui
