#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSet>
#include <QToolBar>
#include <QTreeWidget>

#include "shell/command_icons.h"
#include "shell/main_frame.h"
#include "ui/commands.h"
#include "ui/doc_view.h"

namespace scenario_testing {

constexpr int kPictureSize = 16;

inline QImage PictureImage(const QIcon& icon) {
    return icon.pixmap(kPictureSize, kPictureSize).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Enough drawn pixels, in more than one colour: not blank, not a flat tile.
inline bool LooksDrawn(const QImage& image) {
    int drawn = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) > 64) {
                ++drawn;
                colours.insert(pixel);
            }
        }
    }
    return drawn >= 20 && colours.size() >= 3;
}

// The picture a command shows is its own: a name the icon theme has, or one of the program's
// drawings, and the action shows exactly that picture.
inline void ExpectOwnPicture(const QAction* action, const QString& where) {
    const win::UINT id = ui::CommandIdOf(action);
    const shell::Picture* picture = shell::CommandPicture(id);
    ASSERT_NE(picture, nullptr) << where.toStdString() << " command " << id;
    const bool themed = picture->themeName && QIcon::hasThemeIcon(picture->themeName);
    const bool drawn = picture->drawing && QFile::exists(shell::DrawingPath(picture->drawing));
    EXPECT_TRUE(themed || drawn) << where.toStdString() << " command " << id;
    ASSERT_FALSE(action->icon().isNull()) << where.toStdString() << " command " << id;
    const QImage shown = PictureImage(action->icon());
    EXPECT_TRUE(LooksDrawn(shown)) << where.toStdString() << " command " << id;
    EXPECT_EQ(shown, PictureImage(shell::CommandIcon(id)))
        << where.toStdString() << " command " << id;
}

// Every button and menu command of every open window: no two commands look alike.
inline void ExpectPicturesApart(QWidget& frame) {
    QList<QAction*> actions;
    for (QToolBar* bar : frame.findChildren<QToolBar*>())
        actions << bar->actions();
    for (QMenu* menu : frame.findChildren<QMenu*>())
        actions << menu->actions();
    QMap<QByteArray, win::UINT> owners;
    for (const QAction* action : actions) {
        const win::UINT id = ui::CommandIdOf(action);
        if (action->isSeparator() || action->icon().isNull() || id == 0)
            continue;
        const QImage image = PictureImage(action->icon());
        const QByteArray key(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        EXPECT_TRUE(!owners.contains(key) || owners.value(key) == id)
            << id << " looks like " << owners.value(key);
        owners.insert(key, id);
    }
}

// Every toolbar of every open window: each button its command's picture; each bar saved to the
// build tree to look at.
inline void ExpectToolBarPictures(QWidget& frame, const QStringList& expected,
                                  const QString& shotFolder) {
    QStringList seen;
    for (QToolBar* bar : frame.findChildren<QToolBar*>()) {
        const QString name = bar->objectName();
        seen << name;
        for (QAction* action : bar->actions()) {
            if (!action->isSeparator()) {
                ASSERT_NO_FATAL_FAILURE(ExpectOwnPicture(action, name));
            }
        }
        // Shot with every button enabled, so that the pictures show in their colours.
        QList<QAction*> disabled;
        for (QAction* action : bar->actions()) {
            if (!action->isEnabled()) {
                disabled << action;
                action->setEnabled(true);
            }
        }
        QDir().mkpath(shotFolder);
        EXPECT_TRUE(bar->grab().save(shotFolder + "/toolbar_" + name + ".png"));
        for (QAction* action : disabled)
            action->setEnabled(false);
    }
    for (const QString& name : expected)
        EXPECT_TRUE(seen.contains(name)) << name.toStdString();
}

// Every menu: each command with a picture shows its own, and every plain command has one (check
// and radio items keep their marks; recent files and window entries are names, not commands).
inline void ExpectMenuPictures(QWidget& frame, const QString& shotFolder) {
    QDir().mkpath(shotFolder);
    int made = 0;
    for (QMenu* menu : frame.findChildren<QMenu*>()) {
        menu->adjustSize();
        menu->grab().save(QString("%1/menu_%2_%3.png")
                              .arg(shotFolder)
                              .arg(++made)
                              .arg(menu->title().remove('&').replace(' ', '_')));
        for (QAction* action : menu->actions()) {
            const win::UINT id = ui::CommandIdOf(action);
            if (action->isSeparator() || action->menu() || id == 0)
                continue;
            const bool recent = id >= ui::ID_FILE_MRU_FILE1 && id < ui::ID_FILE_MRU_FILE1 + 16;
            const QString where = menu->title().remove('&') + " menu";
            if (shell::CommandPicture(id))
                ExpectOwnPicture(action, where);
            else
                EXPECT_TRUE(action->isCheckable() || recent)
                    << where.toStdString() << " command " << id << " has no picture";
        }
    }
}

// Every child window shows the icon of its kind, not the program's.
inline void ExpectWindowIcons(QMdiArea& area) {
    const QImage program = PictureImage(shell::ApplicationIcon());
    for (QMdiSubWindow* window : area.subWindowList()) {
        const QImage icon = PictureImage(window->windowIcon());
        EXPECT_TRUE(LooksDrawn(icon)) << window->windowTitle().toStdString();
        EXPECT_NE(icon, program) << window->windowTitle().toStdString();
    }
}

// The protocol tree: every line its layer's picture, the header layers told apart.
inline void ExpectTreePictures(QTreeWidget& tree, const QString& shot) {
    QSet<QString> banners;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem* banner = tree.topLevelItem(i);
        const QImage image = PictureImage(banner->icon(0));
        EXPECT_TRUE(LooksDrawn(image)) << banner->text(0).toStdString();
        banners.insert(QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes())
                .toBase64()));
        for (int j = 0; j < banner->childCount(); ++j)
            EXPECT_FALSE(banner->child(j)->icon(0).isNull())
                << banner->child(j)->text(0).toStdString();
        banner->setExpanded(true);
    }
    // MAC, IPv4, TCP and the data: a picture of each layer.
    EXPECT_GE(banners.size(), 3);
    EXPECT_TRUE(tree.grab().save(shot));
}

}  // namespace scenario_testing
