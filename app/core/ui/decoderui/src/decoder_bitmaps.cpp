#include "decoder_bitmaps.h"

#include <QIcon>
#include <map>

#include "shell/command_icons.h"

namespace decoderui {
namespace {

constexpr int kMarkSize = 12;
constexpr int kTreeImageWidth = 15;
constexpr int kTreeImageHeight = 15;
// A field line's image is its banner's image plus this.
constexpr uint32_t kFieldImageOffset = 63;

struct LayerOfImage {
    uint32_t bannerImage;
    const char* layer;
};

// The banner images of the decoders, by the layer their protocol belongs to; the tree draws each
// layer in a colour of its own, a header block for a banner and a small block for its fields.
constexpr LayerOfImage kLayers[] = {
    {10, "link"},        {12, "link"},        {13, "link"},        {14, "link"},
    {25, "network"},     {36, "network"},     {45, "network"},     {46, "network"},
    {47, "network"},     {51, "network"},     {40, "transport"},   {48, "transport"},
    {49, "transport"},   {20, "application"}, {23, "application"}, {29, "application"},
    {31, "application"}, {32, "application"}, {34, "application"}, {38, "application"},
    {41, "application"}, {43, "application"}, {53, "application"}, {55, "application"},
    {59, "application"},
};

QString TreeDrawing(uint32_t image) {
    const bool field = image >= kFieldImageOffset && image < 2 * kFieldImageOffset;
    const uint32_t banner = field ? image - kFieldImageOffset : image;
    QString layer = "data";
    for (const LayerOfImage& entry : kLayers) {
        if (entry.bannerImage == banner)
            layer = entry.layer;
    }
    return "tree-" + layer + (field ? "-field" : "");
}

QPixmap Drawn(const QString& drawing, int width, int height) {
    return shell::DrawingIcon(drawing.toLatin1().constData()).pixmap(width, height);
}

}  // namespace

const QPixmap& MarkBitmap(bool marked) {
    static const QPixmap on = Drawn("mark-on", kMarkSize, kMarkSize);
    static const QPixmap off = Drawn("mark-off", kMarkSize, kMarkSize);
    return marked ? on : off;
}

const QPixmap& TreeImage(uint32_t image) {
    static std::map<uint32_t, QPixmap> images;
    auto it = images.find(image);
    if (it == images.end())
        it = images.emplace(image, Drawn(TreeDrawing(image), kTreeImageWidth, kTreeImageHeight))
                 .first;
    return it->second;
}

}  // namespace decoderui
