#include "filterui/filterdlg/filter_ctl.h"

#include <cstring>

#include "filterui/filterdlg/address_pages.h"
#include "filterui/filterdlg/frame_filter.h"
#include "filterui/filterdlg/length_filter.h"
#include "filterui/filterdlg/pattern_filter.h"
#include "filterui/filterdlg/protocol_filter.h"

namespace tw::filterdlg {

CFilterCtl::CFilterCtl(const QString& caption, QWidget* owner)
    : PropertySheet(caption, owner, kStation), working_(std::make_unique<FilterSettings>()) {
    std::memset(working_.get(), 0, sizeof *working_);
    FilterSettings& working = *working_;
    AddPage(new CStationFilter(working));
    AddPage(new CLengthFilter(working));
    AddPage(new CFrameFilter(working));
    AddPage(new CProtocolFilter(working));
    AddPage(new CIpFilter(working));
    AddPage(new CIp6Filter(working));
    AddPage(new CPortFilter(working));
    AddPage(new CPatternFilter(working));
}

// The pages hold references into the working copy: they go first.
CFilterCtl::~CFilterCtl() {
    for (int i = GetPageCount() - 1; i >= 0; --i)
        delete GetPage(i);
}

void CFilterCtl::Load(const FilterSettings& record) {
    std::memcpy(working_.get(), &record, sizeof record);
}

CStationFilter* CFilterCtl::StationPage() const {
    return static_cast<CStationFilter*>(GetPage(kStation));
}
CLengthFilter* CFilterCtl::LengthPage() const {
    return static_cast<CLengthFilter*>(GetPage(kLength));
}
CFrameFilter* CFilterCtl::FramePage() const {
    return static_cast<CFrameFilter*>(GetPage(kFrame));
}
CProtocolFilter* CFilterCtl::ProtocolPage() const {
    return static_cast<CProtocolFilter*>(GetPage(kProtocol));
}
CIpFilter* CFilterCtl::IpPage() const {
    return static_cast<CIpFilter*>(GetPage(kIp));
}
CIp6Filter* CFilterCtl::Ip6Page() const {
    return static_cast<CIp6Filter*>(GetPage(kIp6));
}
CPortFilter* CFilterCtl::PortPage() const {
    return static_cast<CPortFilter*>(GetPage(kPort));
}
CPatternFilter* CFilterCtl::PatternPage() const {
    return static_cast<CPatternFilter*>(GetPage(kPattern));
}

}  // namespace tw::filterdlg
