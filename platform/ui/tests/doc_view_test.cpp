#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMenu>

#include "main_app.h"
#include "ui/commands.h"
#include "ui/doc_view.h"
#include "ui/recent_files.h"
#include "ui/window_timers.h"
#include "win_testing/registry_sandbox.h"
#include "win_testing/scripted_presenter.h"

namespace {

class SavingDocument : public ui::CDocument {
  public:
    bool OnSaveDocument(const QString& path) override {
        saved << path;
        return CDocument::OnSaveDocument(path);
    }
    QStringList saved;
};

ui::CDocTemplate::Factories TestFactories() {
    return {[] { return new SavingDocument; },
            [] { return new ui::CChildFrame; },
            [] { return new ui::CView; },
            {}};
}

constexpr const char* kResource =
    "\nTarnwick\nTarnwick\nTarnwick Files (*.tnw)\n.tnw\nTarnwick.Document\nTarnwick.Document";

TEST(DocTemplate, FieldsFilterAndFactories) {
    ui::CDocTemplate decoder(129, kResource, TestFactories());
    EXPECT_EQ(decoder.GetDocString(ui::CDocTemplate::docName), "Tarnwick");
    EXPECT_EQ(decoder.Filter(), "Tarnwick Files (*.tnw)|*.tnw|");
    EXPECT_TRUE(decoder.MatchesFile("/x/a.TNW"));
    ui::CDocTemplate panel(130, "\nCapture\nCapture");
    EXPECT_FALSE(panel.HasFactories());
    QMdiArea area;
    EXPECT_EQ(panel.OpenDocumentFile(&area, QString()), nullptr);
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

TEST(DocTemplate, NewDocumentsAreNumberedAndCloseWithTheirFrame) {
    TestApp();
    ui::CDocTemplate decoder(129, kResource, TestFactories());
    QMdiArea area;
    ui::CDocument* first = decoder.OpenDocumentFile(&area, QString());
    ui::CDocument* second = decoder.OpenDocumentFile(&area, QString());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetTitle(), "Tarnwick1");
    EXPECT_EQ(area.subWindowList().at(1)->windowTitle(), "Tarnwick2");
    area.subWindowList().at(0)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(decoder.Documents().size(), 1u);
}

TEST(Document, SaveQuestionAnswers) {
    TestApp();
    win_testing::ScriptedPresenter presenter;
    ui::CDocTemplate decoder(129, kResource, TestFactories());
    QMdiArea area;
    auto* doc = static_cast<SavingDocument*>(decoder.OpenDocumentFile(&area, QString()));
    doc->SetModifiedFlag();
    presenter.queueAnswer(win::IDCANCEL);
    EXPECT_FALSE(doc->SaveModified());
    EXPECT_EQ(presenter.shown().at(0).text, "Save changes to Tarnwick1?");
    presenter.queueAnswer(win::IDNO);
    EXPECT_TRUE(doc->SaveModified());
    presenter.queueAnswer(win::IDYES);
    presenter.queueFile("/tmp/kept.tnw");
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_EQ(doc->saved, QStringList{"/tmp/kept.tnw"});
    EXPECT_EQ(doc->GetTitle(), "kept.tnw");
    EXPECT_EQ(presenter.fileDialogs().at(0).defaultExtension, "tnw");
    EXPECT_FALSE(doc->IsModified());
}

TEST(CommandRouter, FirstTargetWinsAndUnhandledIsDisabled) {
    ui::CommandMap view, frame;
    int ran = 0;
    view.On(1, [&] { ran = 1; });
    frame.On(1, [&] { ran = 2; });
    frame.On(2, [&] { ran = 3; });
    frame.OnUpdate(2, [](ui::CmdUI& cmd) { cmd.SetCheck(); });
    ui::CommandRouter router([&] { return std::vector<const ui::CommandMap*>{&view, &frame}; });
    EXPECT_TRUE(router.Route(1));
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(router.Route(9));
    QObject owner;
    QAction* unknown = router.MakeAction(9, "x", &owner);
    QAction* checked = router.MakeAction(2, "y", &owner);
    checked->setCheckable(true);
    router.UpdateActions({unknown, checked});
    EXPECT_FALSE(unknown->isEnabled());
    EXPECT_TRUE(checked->isChecked());
    checked->trigger();
    EXPECT_EQ(ran, 3);
}

TEST(RecentFileList, KeepsFourNewestInTheProfile) {
    win_testing::RegistrySandbox registry;
    ui::CRecentFileList list("Ostrel", "Tarnwick", 4);
    for (const char* name : {"/a.tnw", "/b.tnw", "/c.tnw", "/d.tnw", "/e.tnw", "/c.tnw"})
        list.Add(name);
    list.WriteList();
    ui::CRecentFileList read("Ostrel", "Tarnwick", 4);
    read.ReadList();
    EXPECT_EQ(read.Files(), (QStringList{"/c.tnw", "/e.tnw", "/d.tnw", "/b.tnw"}));
    EXPECT_EQ(read.MenuText(1), "&2 e.tnw");
}

// Installs a list of its own as the framework's for the test's length.
class FrameworkRecentFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        TestApp();
        ui::SetRecentFileList(&list_);
    }
    void TearDown() override { ui::SetRecentFileList(nullptr); }

    win_testing::RegistrySandbox registry_;
    ui::CRecentFileList list_{"Ostrel", "Tarnwick", 4};
};

TEST_F(FrameworkRecentFiles, OpenAndSaveAsFeedTheListAndAFailedOpenDoesNot) {
    win_testing::ScriptedPresenter presenter;
    ui::CDocTemplate::Factories factories = TestFactories();
    factories.document = [] {
        struct Refusing : SavingDocument {
            bool OnOpenDocument(const QString& path) override { return !path.contains("bad"); }
        };
        return new Refusing;
    };
    ui::CDocTemplate decoder(129, kResource, factories);
    QMdiArea area;
    ASSERT_NE(decoder.OpenDocumentFile(&area, "/data/day.tnw"), nullptr);
    EXPECT_EQ(decoder.OpenDocumentFile(&area, "/data/bad.tnw"), nullptr);
    ui::CDocument* made = decoder.OpenDocumentFile(&area, QString());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(list_.Files(), QStringList{"/data/day.tnw"});

    presenter.queueFile("/data/saved.tnw");
    ASSERT_TRUE(made->DoSave(QString(), true));
    EXPECT_EQ(list_.Files(), (QStringList{"/data/saved.tnw", "/data/day.tnw"}));
    // A cancelled Save As, an emptied path and a path given without the list leave it alone.
    EXPECT_FALSE(made->DoSave(QString(), true));
    made->SetPathName(QString());
    made->SetPathName("/data/page-1-10.tnw", false);
    EXPECT_EQ(list_.Files(), (QStringList{"/data/saved.tnw", "/data/day.tnw"}));
}

TEST_F(FrameworkRecentFiles, AMenuShowsTheEntriesAtTheirPlaceOrRecentFileGreyed) {
    ui::CommandMap app;
    std::vector<win::UINT> opened;
    for (win::UINT i = 0; i < 4; ++i)
        app.On(ui::ID_FILE_MRU_FILE1 + i, [&opened, i] { opened.push_back(i); });
    ui::CommandRouter router([&] { return std::vector<const ui::CommandMap*>{&app}; });
    QMenu menu("&File");
    menu.addAction("&Open...");
    menu.addSeparator();
    ui::AddRecentFileItems(menu, router);
    menu.addSeparator();
    menu.addAction("E&xit");
    auto shown = [&menu, &router] {
        emit menu.aboutToShow();
        router.UpdateActions(menu.actions());
        QStringList texts;
        for (QAction* action : menu.actions()) {
            if (action->isVisible())
                texts << (action->isSeparator() ? "-" : action->text()) +
                             (action->isEnabled() ? "" : " (greyed)");
        }
        return texts;
    };
    EXPECT_EQ(shown(), (QStringList{"&Open...", "-", "Recent File (greyed)", "-", "E&xit"}));

    ui::AddToRecentFileList("/data/a.tnw");
    ui::AddToRecentFileList("/data/R&D.tnw");
    EXPECT_EQ(shown(), (QStringList{"&Open...", "-", "&1 R&&D.tnw", "&2 a.tnw", "-", "E&xit"}));
    menu.actions()[3]->trigger();
    EXPECT_EQ(opened, std::vector<win::UINT>{1});

    list_.Remove(0);
    EXPECT_EQ(shown(), (QStringList{"&Open...", "-", "&1 a.tnw", "-", "E&xit"}));
    list_.Remove(0);
    EXPECT_EQ(shown(), (QStringList{"&Open...", "-", "Recent File (greyed)", "-", "E&xit"}));
}

TEST(WindowTimers, ById) {
    TestApp();
    QObject window;
    int ticks = 0;
    ui::SetTimer(&window, 7, 1, [&] { ++ticks; });
    EXPECT_TRUE(ui::HasTimer(&window, 7));
    while (ticks < 2)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(ui::KillTimer(&window, 7));
    EXPECT_FALSE(ui::HasTimer(&window, 7));
    EXPECT_FALSE(ui::KillTimer(&window, 8));
}

}  // namespace
