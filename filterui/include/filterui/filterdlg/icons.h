#pragma once

#include <QIcon>
#include <array>

#include "tw/export.h"

class QAbstractButton;

// The filter library's icons, drawn in code and known by their resource numbers.
namespace tw::filterdlg {

inline constexpr int kIconBothWays = 5001;  // yellow double-headed arrow
inline constexpr int kIconBToA = 5002;      // green arrow pointing left
inline constexpr int kIconOn = 5003;
inline constexpr int kIconAToB = 5004;  // green arrow pointing right
inline constexpr int kIconOff = 5005;   // blue cross

// The icon of each direction state: off, both ways, A to B, B to A.
inline constexpr std::array<int, 4> kDirectionIcons{kIconOff, kIconBothWays, kIconAToB, kIconBToA};

// An empty icon for a number that is not one of the library's.
TW_API QIcon FilterIcon(int number);

// Puts the icon on the button and remembers its number, which ShownIcon gives back (0: none).
TW_API void ShowIcon(QAbstractButton& button, int number);
TW_API int ShownIcon(const QAbstractButton& button);

}  // namespace tw::filterdlg
