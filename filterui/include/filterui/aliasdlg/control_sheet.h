#pragma once

#include "filterui/aliasdlg/editor_pages.h"
#include "tw/export.h"
#include "ui/property_sheet.h"

namespace tw::aliasdlg {

// The "Alias Settings" sheet: OK and Cancel only, the five editor pages in tab order. OK writes
// the file of every page that was opened; Cancel reloads every opened page that was changed.
class TW_API CControl : public ui::PropertySheet {
  public:
    explicit CControl(StationItems stations, QWidget* owner = nullptr);

    CStationCtl* stationPage() const { return station_; }
    CProtocolCtl* protocolPage() const { return protocol_; }
    CIpCtl* ipPage() const { return ip_; }
    CIpv6Ctl* ipv6Page() const { return ipv6_; }
    CPortCtl* portPage() const { return port_; }

  private:
    CStationCtl* station_;
    CProtocolCtl* protocol_;
    CIpCtl* ip_;
    CIpv6Ctl* ipv6_;
    CPortCtl* port_;
};

}  // namespace tw::aliasdlg
