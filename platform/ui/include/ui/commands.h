#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "tw/export.h"
#include "win/types.h"

class QAction;
class QObject;

// Commands by number: each window keeps a map from command id to its handler and its update
// handler; a router walks the maps of the active window chain (view, document, child frame,
// main frame, application) and the first that knows the id handles it.
namespace ui {

// What an update handler may say about one command.
class TW_API CmdUI {
  public:
    explicit CmdUI(win::UINT id) : id_(id) {}
    win::UINT id() const { return id_; }
    void Enable(bool on = true) { enabled_ = on; }
    void SetCheck(int check = 1) { checked_ = check != 0; }
    void SetText(const QString& text) { text_ = text; }
    bool enabled() const { return enabled_; }
    bool checked() const { return checked_; }
    const QString& text() const { return text_; }

  private:
    win::UINT id_;
    bool enabled_ = true;
    bool checked_ = false;
    QString text_;
};

class TW_API CommandMap {
  public:
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CmdUI&)>;

    void On(win::UINT id, Handler handler) { handlers_[id] = std::move(handler); }
    void OnUpdate(win::UINT id, UpdateHandler update) { updates_[id] = std::move(update); }
    bool Handles(win::UINT id) const { return handlers_.count(id) != 0; }
    // Runs the handler; false when the map has none for the id.
    bool Execute(win::UINT id) const;
    // Runs the update handler; false when the map has none for the id.
    bool Update(CmdUI& cmd) const;

  private:
    std::map<win::UINT, Handler> handlers_;
    std::map<win::UINT, UpdateHandler> updates_;
};

// A window or object that receives commands.
class TW_API CommandTarget {
  public:
    virtual ~CommandTarget();
    CommandMap& Commands() { return commands_; }
    const CommandMap& Commands() const { return commands_; }

  private:
    CommandMap commands_;
};

// The command id an action carries (0 for none).
TW_API win::UINT CommandIdOf(const QAction* action);

class TW_API CommandRouter {
  public:
    using Chain = std::function<std::vector<const CommandMap*>()>;
    explicit CommandRouter(Chain chain) : chain_(std::move(chain)) {}

    // The first map of the chain with a handler runs it; false when none has one.
    bool Route(win::UINT id) const;
    // The first update handler of the chain decides; without one, a command that some map
    // handles is enabled and any other is disabled.
    CmdUI Query(win::UINT id) const;
    void UpdateAction(QAction* action) const;
    void UpdateActions(const QList<QAction*>& actions) const;
    // An action for the command, routed when triggered.
    QAction* MakeAction(win::UINT id, const QString& text, QObject* parent) const;

  private:
    Chain chain_;
};

}  // namespace ui
