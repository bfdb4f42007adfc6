#pragma once

#include "chartsui/chart_colours.h"

namespace captureui {

// The panel's controls share the charts' colour and rectangle conversions.
using chartsui::FromColorRef;
using chartsui::ToQRect;

}  // namespace captureui
