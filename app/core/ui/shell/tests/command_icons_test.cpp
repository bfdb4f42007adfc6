#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QMap>

#include "shell/command_icons.h"

namespace {

QImage Rendered(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

int DrawnPixels(const QImage& image) {
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 64 ? 1 : 0;
    return drawn;
}

// Every command id the program has: a picture from the theme by a name it has, or a drawing of
// the program's own resources; never a blank.
TEST(CommandIcons, EveryPictureComesFromTheThemeOrADrawing) {
    int pictures = 0;
    for (win::UINT id = 32768; id < 60000; ++id) {
        const shell::Picture* picture = shell::CommandPicture(id);
        if (!picture)
            continue;
        ++pictures;
        // Made first: the first picture sets up where the themes are.
        const QIcon icon = shell::CommandIcon(id);
        const bool themed = picture->themeName && QIcon::hasThemeIcon(picture->themeName);
        if (!themed) {
            ASSERT_NE(picture->drawing, nullptr) << id << " " << picture->themeName;
            EXPECT_TRUE(QFile::exists(shell::DrawingPath(picture->drawing))) << id;
        }
        EXPECT_GE(DrawnPixels(Rendered(icon)), 20) << id;
    }
    EXPECT_GT(pictures, 50);
}

// A picture says one thing: no two commands, on whatever bar or menu, look alike.
TEST(CommandIcons, EveryCommandHasAPictureOfItsOwn) {
    QMap<QByteArray, win::UINT> owners;
    for (win::UINT id = 32768; id < 60000; ++id) {
        if (!shell::CommandPicture(id))
            continue;
        const QImage image = Rendered(shell::CommandIcon(id));
        const QByteArray key(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        EXPECT_FALSE(owners.contains(key)) << id << " looks like " << owners.value(key);
        owners.insert(key, id);
    }
}

TEST(CommandIcons, CheckItemsAndUnknownIdsHaveNoPicture) {
    for (win::UINT id : {59392u, 59393u, 32807u, 32827u, 1u})
        EXPECT_TRUE(shell::CommandIcon(id).isNull()) << id;
}

// The window kinds and the program are told apart by their icons.
TEST(CommandIcons, EveryWindowKindHasAnIconOfItsOwn) {
    QList<QImage> images{Rendered(shell::ApplicationIcon())};
    for (win::UINT kind : {129u, 130u, 131u, 132u, 133u, 134u, 139u, 140u, 141u}) {
        const QImage image = Rendered(shell::WindowIcon(kind));
        EXPECT_GE(DrawnPixels(image), 20) << kind;
        EXPECT_FALSE(images.contains(image)) << kind;
        images << image;
    }
    EXPECT_TRUE(shell::WindowIcon(128).isNull());
}

}  // namespace
