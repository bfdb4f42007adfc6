#include "ui/doc_view.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMdiArea>
#include <QShortcut>
#include <algorithm>
#include <memory>

#include "ui/code_page.h"
#include "ui/recent_files.h"
#include "win/ui.h"

namespace ui {

CDocument::CDocument() {
    Commands().On(ID_FILE_SAVE, [this] { DoFileSave(); });
    Commands().On(ID_FILE_SAVE_AS, [this] { DoSave(QString(), true); });
}

CDocument::~CDocument() {
    if (template_) {
        auto& list = template_->documents_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void CDocument::SetTitle(const QString& title) {
    if (title == title_)
        return;
    title_ = title;
    emit titleChanged();
}

void CDocument::SetPathName(const QString& path, bool addToRecent) {
    path_ = path;
    SetTitle(QFileInfo(path).fileName());
    if (addToRecent)
        AddToRecentFileList(path);
}

void CDocument::AddView(CView* view) {
    if (std::find(views_.begin(), views_.end(), view) == views_.end())
        views_.push_back(view);
}

void CDocument::RemoveView(CView* view) {
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint) {
    for (CView* view : std::vector<CView*>(views_)) {
        if (view != sender)
            view->OnUpdate(sender, hint);
    }
}

bool CDocument::OnNewDocument() {
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const QString&) {
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const QString&) {
    SetModifiedFlag(false);
    return true;
}

bool CDocument::SaveModified() {
    if (!IsModified())
        return true;
    const QString name = path_.isEmpty() ? title_ : path_;
    const std::string text = ToAnsi(QStringLiteral("Save changes to %1?").arg(name));
    switch (win::MessageBox(nullptr, text.c_str(), "Tarnwick",
                            win::MB_YESNOCANCEL | win::MB_ICONEXCLAMATION)) {
        case win::IDCANCEL:
            return false;
        case win::IDYES:
            return DoFileSave();
        default:
            return true;
    }
}

bool CDocument::DoFileSave() {
    return DoSave(path_, path_.isEmpty());
}

bool CDocument::DoSave(const QString& path, bool replace) {
    QString target = path;
    if (target.isEmpty() || replace) {
        win::FileDialogRequest request;
        request.open = false;
        // The program's documents are its capture files.
        request.kind = win::FileKind::Captures;
        request.fileName = QFile::encodeName(target.isEmpty() ? title_ : target).toStdString();
        if (template_) {
            request.filter = ToAnsi(template_->Filter() + "|");
            const QString ext = template_->GetDocString(CDocTemplate::filterExt);
            request.defaultExtension = ToAnsi(ext.startsWith('.') ? ext.mid(1) : ext);
        }
        if (!win::ChooseFile(request))
            return false;
        target = QFile::decodeName(request.fileName.c_str());
    }
    if (!OnSaveDocument(target))
        return false;
    SetPathName(target);
    return true;
}

CView::CView(QWidget* parent) : QWidget(parent) {}

CView::~CView() {
    if (document_)
        document_->RemoveView(this);
}

void CView::SetDocument(CDocument* document) {
    if (document_)
        document_->RemoveView(this);
    document_ = document;
    if (document_)
        document_->AddView(this);
}

void CView::OnUpdate(CView*, LPARAM) {
    update();
}

CChildFrame::CChildFrame(QWidget* parent) : QMdiSubWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Ctrl+F4 closes the child window as Ctrl+W does, where the platform's Close keys lack it.
    const QKeySequence ctrlF4(Qt::CTRL | Qt::Key_F4);
    if (!QKeySequence::keyBindings(QKeySequence::Close).contains(ctrlF4)) {
        auto* close = new QShortcut(ctrlF4, this);
        close->setContext(Qt::WidgetWithChildrenShortcut);
        connect(close, &QShortcut::activated, this, &QWidget::close);
    }
}

CChildFrame::~CChildFrame() {
    if (view_)
        view_->SetDocument(nullptr);
    if (document_ && document_->Views().empty())
        delete document_.data();
}

CDocTemplate* CChildFrame::GetDocTemplate() const {
    return document_ ? document_->GetDocTemplate() : nullptr;
}

std::vector<const CommandMap*> CChildFrame::OwnCommandChain() const {
    std::vector<const CommandMap*> chain;
    if (view_)
        chain.push_back(&view_->Commands());
    if (document_)
        chain.push_back(&document_->Commands());
    chain.push_back(&Commands());
    return chain;
}

void CChildFrame::Attach(CDocument* document, CView* view) {
    document_ = document;
    view_ = view;
    setWidget(view);
    view->SetDocument(document);
    auto title = [this] {
        if (document_)
            setWindowTitle(document_->GetTitle());
    };
    connect(document, &CDocument::titleChanged, this, title);
    title();
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    if (document_ && document_->Views().size() <= 1 && !document_->SaveModified()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

CDocTemplate::CDocTemplate(win::UINT id, const std::string& resource, Factories factories)
    : id_(id), fields_(FromAnsi(resource).split('\n')), factories_(std::move(factories)) {}

CDocTemplate::~CDocTemplate() {
    for (CDocument* document : documents_)
        document->template_ = nullptr;
}

QString CDocTemplate::GetDocString(DocStringIndex index) const {
    return index < fields_.size() ? fields_[index] : QString();
}

bool CDocTemplate::HasFactories() const {
    return factories_.document && factories_.frame && factories_.view;
}

QString CDocTemplate::Filter() const {
    const QString name = GetDocString(filterName);
    const QString ext = GetDocString(filterExt);
    if (name.isEmpty() || ext.isEmpty())
        return QString();
    return name + "|*" + ext + "|";
}

bool CDocTemplate::MatchesFile(const QString& path) const {
    const QString ext = GetDocString(filterExt);
    return !ext.isEmpty() && path.endsWith(ext, Qt::CaseInsensitive);
}

CDocument* CDocTemplate::OpenDocumentFile(QMdiArea* area, const QString& path) {
    if (!HasFactories() || !area)
        return nullptr;
    std::unique_ptr<CDocument> document(factories_.document());
    if (!document)
        return nullptr;
    document->template_ = this;
    documents_.push_back(document.get());
    if (path.isEmpty()) {
        document->SetTitle(GetDocString(docName) + QString::number(++untitledCount_));
        if (!document->OnNewDocument())
            return nullptr;
    } else {
        if (!document->OnOpenDocument(path))
            return nullptr;
        document->SetPathName(path);
    }
    CChildFrame* frame = factories_.frame();
    CView* view = frame ? factories_.view() : nullptr;
    if (!view) {
        delete frame;
        return nullptr;
    }
    CDocument* made = document.release();
    frame->Attach(made, view);
    if (!icon_.isNull())
        frame->setWindowIcon(icon_);
    area->addSubWindow(frame);
    view->OnInitialUpdate();
    frame->show();
    return made;
}

std::vector<CDocument*> CDocTemplate::Documents() const {
    return documents_;
}

}  // namespace ui
