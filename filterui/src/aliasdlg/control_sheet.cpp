#include "filterui/aliasdlg/control_sheet.h"

namespace tw::aliasdlg {

CControl::CControl(StationItems stations, QWidget* owner)
    : PropertySheet(QStringLiteral("Alias Settings"), owner),
      station_(new CStationCtl(stations)),
      protocol_(new CProtocolCtl),
      ip_(new CIpCtl(stations)),
      ipv6_(new CIpv6Ctl(stations)),
      port_(new CPortCtl) {
    AddPage(station_);
    AddPage(protocol_);
    AddPage(ip_);
    AddPage(ipv6_);
    AddPage(port_);
}

}  // namespace tw::aliasdlg
