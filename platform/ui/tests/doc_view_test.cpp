#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>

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
