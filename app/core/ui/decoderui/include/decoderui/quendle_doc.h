#pragma once

#include <QString>

#include "core/decoder/decoder_document.h"
#include "ui/doc_view.h"

namespace shell {
class CQuendleApp;
}

namespace decoderui {

// The decoder window's document: the window-free decoder document in the framework.
class CQuendleDoc : public ui::CDocument {
  public:
    explicit CQuendleDoc(shell::CQuendleApp& app);

    core::DecoderDocument& Data() { return data_; }
    const core::DecoderDocument& Data() const { return data_; }
    shell::CQuendleApp& App() const { return app_; }

    bool OnNewDocument() override;
    bool OnOpenDocument(const QString& path) override;
    bool OnSaveDocument(const QString& path) override;

    // A failed document is titled "untitled" whatever it is given.
    void SetDecoderTitle(const QString& title);
    // The framework's path, made the name of its own for a page of a larger file.
    void SetDecoderPathName(const QString& path);

  private:
    void RegisterCommands();
    void OnPageCommand(int (core::DecoderDocument::*load)());
    void AfterLoad(const QString& title, const QString& path);
    void AfterFailedLoad();
    void OnOpenInThisWindow();
    void OnLoadSpecified();
    void OnCharCode(int code);

    shell::CQuendleApp& app_;
    core::DecoderDocument data_;
};

}  // namespace decoderui
