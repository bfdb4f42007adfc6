#pragma once

#include <QIcon>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "tw/export.h"
#include "ui/commands.h"
#include "ui/messages.h"

class QMdiArea;
class QMenu;

// Documents, their views and the child frames that hold them, made by document templates.
namespace ui {

// The standard file commands.
constexpr win::UINT ID_FILE_NEW = 57600;
constexpr win::UINT ID_FILE_OPEN = 57601;
constexpr win::UINT ID_FILE_CLOSE = 57602;
constexpr win::UINT ID_FILE_SAVE = 57603;
constexpr win::UINT ID_FILE_SAVE_AS = 57604;
constexpr win::UINT ID_FILE_MRU_FILE1 = 57616;

class CDocTemplate;
class CView;

class TW_API CDocument : public QObject, public CommandTarget {
    Q_OBJECT
  public:
    CDocument();
    ~CDocument() override;

    const QString& GetTitle() const { return title_; }
    void SetTitle(const QString& title);
    const QString& GetPathName() const { return path_; }
    // The title becomes the file's name; a path joins the framework's recent-file list unless
    // `addToRecent` is false.
    void SetPathName(const QString& path, bool addToRecent = true);
    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }
    CDocTemplate* GetDocTemplate() const { return template_; }

    const std::vector<CView*>& Views() const { return views_; }
    void AddView(CView* view);
    void RemoveView(CView* view);
    // OnUpdate of every view but `sender`.
    void UpdateAllViews(CView* sender, LPARAM hint = 0);

    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const QString& path);
    virtual bool OnSaveDocument(const QString& path);

    // "Save changes to %1?" when modified: Yes saves, No goes on, Cancel stops (false).
    bool SaveModified();
    // Save (57603): to the path, or as Save As without one. Save As (57604): a new name.
    bool DoFileSave();
    bool DoSave(const QString& path, bool replace);

  signals:
    void titleChanged();

  private:
    friend class CDocTemplate;
    QString title_;
    QString path_;
    bool modified_ = false;
    CDocTemplate* template_ = nullptr;
    std::vector<CView*> views_;
};

class TW_API CView : public QWidget, public CommandTarget {
    Q_OBJECT
  public:
    explicit CView(QWidget* parent = nullptr);
    ~CView() override;
    CDocument* GetDocument() const { return document_; }
    void SetDocument(CDocument* document);
    virtual void OnInitialUpdate() {}
    virtual void OnUpdate(CView* sender, LPARAM hint);
    // The session ends (a signal, the system's shut-down): the view is about to be destroyed
    // without any question to a person.
    virtual void OnEndSession() {}
    // The person agreed to end the program and the main window is still on screen: the last
    // questions that cannot stop the close are asked now, not after the window has gone.
    virtual void OnMainFrameClosing() {}

  private:
    CDocument* document_ = nullptr;
};

// A child window of the main frame: one view of one document. Closing the last frame of a
// document asks the save question and then deletes the document.
class TW_API CChildFrame : public QMdiSubWindow, public CommandTarget {
    Q_OBJECT
  public:
    explicit CChildFrame(QWidget* parent = nullptr);
    ~CChildFrame() override;
    CDocument* GetActiveDocument() const { return document_; }
    CView* GetActiveView() const { return view_; }
    CDocTemplate* GetDocTemplate() const;
    void Attach(CDocument* document, CView* view);
    // Where a command for this frame goes first: its view, its document, then the frame itself.
    std::vector<const CommandMap*> OwnCommandChain() const;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QPointer<CDocument> document_;
    CView* view_ = nullptr;
};

// Makes the document, frame and view of one kind of window. The resource string has the
// fields "window title\ndocument name\nnew name\nfilter name\nfilter extension\nfile type
// id\nfile type name".
class TW_API CDocTemplate {
  public:
    struct Factories {
        std::function<CDocument*()> document;
        std::function<CChildFrame*()> frame;
        std::function<CView*()> view;
        // Menus shown instead of the main frame's own while a child of this kind is active.
        std::function<std::vector<QMenu*>(QWidget* owner)> menus;
    };
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };

    CDocTemplate(win::UINT id, const std::string& resource, Factories factories = {});
    virtual ~CDocTemplate();

    win::UINT GetResourceId() const { return id_; }
    QString GetDocString(DocStringIndex index) const;
    bool HasFactories() const;
    // "Name (*.ext)|*.ext|", empty when the kind has no files.
    QString Filter() const;
    bool MatchesFile(const QString& path) const;
    const Factories& GetFactories() const { return factories_; }
    void SetFactories(Factories factories) { factories_ = std::move(factories); }
    // The icon of this kind's windows, shown in their title bars and tabs.
    void SetIcon(QIcon icon) { icon_ = std::move(icon); }

    // A new document (`path` empty) or the named file, with its frame and view in `area`;
    // nullptr when anything fails (nothing is left behind).
    CDocument* OpenDocumentFile(QMdiArea* area, const QString& path);
    std::vector<CDocument*> Documents() const;

  private:
    friend class CDocument;
    win::UINT id_;
    QStringList fields_;
    Factories factories_;
    QIcon icon_;
    int untitledCount_ = 0;
    std::vector<CDocument*> documents_;
};

}  // namespace ui
