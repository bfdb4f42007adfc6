#pragma once

#include <array>

#include "monitors/app_port_order.h"
#include "shell/panel_frame.h"
#include "ui/doc_view.h"
#include "ui/property_sheet.h"

namespace shell {
class CQuendleApp;
}

namespace monitorsui {

class CNetRcvStat;
class CNetDistributionPage;

// The in-use application records as they were when the window opened; Export writes them with
// the engine's counters at the moment of the command.
class CNetworkDoc : public ui::CDocument {
  public:
    explicit CNetworkDoc(shell::CQuendleApp& app);
    bool OnNewDocument() override;
    const monitors::InUseAppPorts& appPorts() const { return ports_; }
    // 1 when a file was written.
    int OnExport();

  private:
    shell::CQuendleApp& app_;
    monitors::InUseAppPorts ports_;
};

class CNetworkFrm : public shell::CPanelFrame {
  public:
    explicit CNetworkFrm(shell::CQuendleApp& app);
    ~CNetworkFrm() override;

  private:
    shell::CQuendleApp& app_;
};

// The page host: tabs over the pages, inside the view.
class CNetPropertySheet : public ui::PropertySheet {
  public:
    explicit CNetPropertySheet(QWidget* parent);
};

class CNetworkView : public ui::CView {
  public:
    explicit CNetworkView(shell::CQuendleApp& app);
    CNetPropertySheet* sheet() const { return sheet_; }
    ui::PropertyPage* page(int index) const;

  private:
    CNetPropertySheet* sheet_;
};

// Template 131 "Network", at most one window, its menus and the Export command.
void RegisterNetworkWindow(shell::CQuendleApp& app);

}  // namespace monitorsui
