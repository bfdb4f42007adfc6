#pragma once

#include <QFont>

#include "monitors/app_port_order.h"
#include "monitors/network_pages.h"
#include "monitors/network_status.h"
#include "ui/property_sheet.h"

class QTreeWidget;

namespace core {
class CaptureEngine;
}
namespace chartsui {
class CPieChart;
}

namespace monitorsui {

// Dialog units of the 8-point dialog font, in pixels.
QSize DialogUnitsToPixels(int width, int height);

// A distribution page: pie on the left, summary and detail lists on the right, refreshed every
// second from one snapshot of the engine's counters.
class CNetDistributionPage : public ui::PropertyPage {
  public:
    CNetDistributionPage(const core::CaptureEngine& engine, const monitors::DistributionPage& page);

    QTreeWidget* summaryList() const { return m_SummaryList; }
    QTreeWidget* detailList() const { return m_DetailList; }
    chartsui::CPieChart* pie() const { return m_Pie; }
    void UpdateStatistics();

  protected:
    void OnInitDialog() override;
    // The rows and first texts of both lists; the application page has its own detail rows.
    virtual monitors::DistributionTexts InitialTexts() const;
    // One refresh; true when the pie took new values.
    virtual bool Refresh(monitors::DistributionTexts& texts) const;

    const core::CaptureEngine& engine_;
    const monitors::DistributionPage& page_;

  private:
    void ShowTexts();

    QTreeWidget* m_SummaryList = nullptr;
    QTreeWidget* m_DetailList = nullptr;
    chartsui::CPieChart* m_Pie = nullptr;
    QFont m_Font;
    monitors::DistributionTexts texts_;
};

class CNetPackLen : public CNetDistributionPage {
  public:
    explicit CNetPackLen(const core::CaptureEngine& engine);
};
class CNetAddrType : public CNetDistributionPage {
  public:
    explicit CNetAddrType(const core::CaptureEngine& engine);
};
class CNetFrameType : public CNetDistributionPage {
  public:
    explicit CNetFrameType(const core::CaptureEngine& engine);
};
class CNetNetPack : public CNetDistributionPage {
  public:
    explicit CNetNetPack(const core::CaptureEngine& engine);
};
class CNetIpPack : public CNetDistributionPage {
  public:
    explicit CNetIpPack(const core::CaptureEngine& engine);
};
class CNetIpxPack : public CNetDistributionPage {
  public:
    explicit CNetIpxPack(const core::CaptureEngine& engine);
};

// One row per in-use application record, by first port, as the table stood at construction.
class CNetAplPack : public CNetDistributionPage {
  public:
    explicit CNetAplPack(const core::CaptureEngine& engine);

  protected:
    monitors::DistributionTexts InitialTexts() const override;
    bool Refresh(monitors::DistributionTexts& texts) const override;

  private:
    monitors::InUseAppPorts ports_;
};

// "Network Status": time, duration, totals and the error counters.
class CNetRcvStat : public ui::PropertyPage {
  public:
    explicit CNetRcvStat(const core::CaptureEngine& engine);

    QTreeWidget* statusList() const { return m_StatusList; }
    QTreeWidget* errorList() const { return m_ErrorList; }
    void UpdateStatistics();

  protected:
    void OnInitDialog() override;

  private:
    const core::CaptureEngine& engine_;
    QTreeWidget* m_StatusList = nullptr;
    QTreeWidget* m_ErrorList = nullptr;
    QFont m_Font;
};

}  // namespace monitorsui
