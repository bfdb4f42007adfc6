#include "filterui/searchdlg/search_sheet.h"

#include <algorithm>

namespace tw::searchdlg {

CSerch::CSerch(int* result, char* pattern, QWidget* parent)
    : PropertySheet(QStringLiteral("Search What ?"), parent),
      result_(result),
      pattern_(pattern),
      binary_(new CBinarySerch(*this)),
      string_(new CStringSerch(*this)) {
    AddPage(binary_);
    AddPage(string_);
}

void CSerch::done(int result) {
    PropertySheet::done(result);
    Deliver();
}

void CSerch::Deliver() {
    int count = 0;
    const char* source = nullptr;
    switch (GetActiveIndex()) {
        case 0:
            count = std::clamp(binaryCount, 0, kMaxBytes);
            source = reinterpret_cast<const char*>(binaryBytes.data());
            break;
        case 1:
            count = std::clamp(stringCount, 0, kMaxCharacters);
            source = stringChars.data();
            break;
        default:
            break;
    }
    if (pattern_ && source)
        std::copy_n(source, count, pattern_);
    if (result_)
        *result_ = pattern_ ? count : 0;
}

}  // namespace tw::searchdlg
