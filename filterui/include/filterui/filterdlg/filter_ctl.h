#pragma once

#include <QString>
#include <memory>

#include "netutil/filter_settings.h"
#include "tw/export.h"
#include "ui/property_sheet.h"

namespace tw::filterdlg {

class CStationFilter;
class CLengthFilter;
class CFrameFilter;
class CProtocolFilter;
class CIpFilter;
class CIp6Filter;
class CPortFilter;
class CPatternFilter;

// The filter sheet: eight pages over disjoint parts of a private 8192-byte working copy.
class TW_API CFilterCtl : public ui::PropertySheet {
  public:
    enum Tab { kStation, kLength, kFrame, kProtocol, kIp, kIp6, kPort, kPattern, kTabCount };

    CFilterCtl(const QString& caption, QWidget* owner);
    ~CFilterCtl() override;

    // Before the sheet is shown: the caller's record into the working copy.
    void Load(const FilterSettings& record);
    const FilterSettings& Working() const { return *working_; }

    CStationFilter* StationPage() const;
    CLengthFilter* LengthPage() const;
    CFrameFilter* FramePage() const;
    CProtocolFilter* ProtocolPage() const;
    CIpFilter* IpPage() const;
    CIp6Filter* Ip6Page() const;
    CPortFilter* PortPage() const;
    CPatternFilter* PatternPage() const;

  private:
    std::unique_ptr<FilterSettings> working_;
};

}  // namespace tw::filterdlg
