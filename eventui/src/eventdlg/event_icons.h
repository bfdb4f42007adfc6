#pragma once

#include <QIcon>

// The icons of the Event Settings dialog's buttons, drawn in code and known by their numbers.
namespace tw::eventdlg {

inline constexpr int kIconErrorEvents = 2000;
inline constexpr int kIconClearFilter = 2001;
inline constexpr int kIconOpenFilter = 2002;
inline constexpr int kIconFilterSettings = 2003;
inline constexpr int kIconTimeEvents = 2004;
inline constexpr int kIconTrafficEvents = 2005;
inline constexpr int kIconSaveFilter = 2006;

// An empty icon for a number that is not one of these.
QIcon EventIcon(int number);

}  // namespace tw::eventdlg
