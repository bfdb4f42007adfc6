#include "ui/commands.h"

#include <QAction>

namespace ui {

bool CommandMap::Execute(win::UINT id) const {
    auto it = handlers_.find(id);
    if (it == handlers_.end())
        return false;
    it->second();
    return true;
}

bool CommandMap::Update(CmdUI& cmd) const {
    auto it = updates_.find(cmd.id());
    if (it == updates_.end())
        return false;
    it->second(cmd);
    return true;
}

CommandTarget::~CommandTarget() = default;

win::UINT CommandIdOf(const QAction* action) {
    return action ? action->data().toUInt() : 0;
}

bool CommandRouter::Route(win::UINT id) const {
    for (const CommandMap* map : chain_()) {
        if (map && map->Execute(id))
            return true;
    }
    return false;
}

CmdUI CommandRouter::Query(win::UINT id) const {
    CmdUI cmd(id);
    const std::vector<const CommandMap*> chain = chain_();
    for (const CommandMap* map : chain) {
        if (map && map->Update(cmd))
            return cmd;
    }
    bool handled = false;
    for (const CommandMap* map : chain)
        handled = handled || (map && map->Handles(id));
    cmd.Enable(handled);
    return cmd;
}

void CommandRouter::UpdateAction(QAction* action) const {
    const win::UINT id = CommandIdOf(action);
    if (id == 0)
        return;
    const CmdUI cmd = Query(id);
    action->setEnabled(cmd.enabled());
    if (action->isCheckable())
        action->setChecked(cmd.checked());
    if (!cmd.text().isEmpty())
        action->setText(cmd.text());
}

void CommandRouter::UpdateActions(const QList<QAction*>& actions) const {
    for (QAction* action : actions)
        UpdateAction(action);
}

QAction* CommandRouter::MakeAction(win::UINT id, const QString& text, QObject* parent) const {
    auto* action = new QAction(text, parent);
    action->setData(id);
    QObject::connect(action, &QAction::triggered, parent, [this, id] { Route(id); });
    return action;
}

}  // namespace ui
