#pragma once

#include <QFrame>
#include <array>
#include <cstdint>

#include "filterrules/controls/ip_addr_fields.h"
#include "tw/export.h"

class QLineEdit;

// An IPv4 address typed as four decimal fields between dots. Three digits, '.' or Space move
// on to the next field; Backspace and Left at a field's start go back to the previous one.
// The rules are IpAddrFields'.
class TW_API CIpAddressCtrl : public QFrame {
  public:
    explicit CIpAddressCtrl(QWidget* parent = nullptr);
    ~CIpAddressCtrl() override;

    bool IsBlank() const { return fields_.IsBlank(); }
    // The four values (blank fields 0); returns how many fields are filled.
    int GetAddress(std::uint8_t out[4]);
    void SetAddress(const std::uint8_t in[4]);
    void SetAddress(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3);
    void ClearAddress();

    QLineEdit* field(int index) const { return edits_[static_cast<std::size_t>(index)]; }
    const tw::controls::IpAddrFields& fields() const { return fields_; }

    // Moves the caret to a field from a neighbouring one (keys of the field edits).
    void FocusField(int index, bool atEnd);
    // The field has been left: its value is kept within 0..255.
    void CommitField(int index);

  private:
    void ShowFields();

    tw::controls::IpAddrFields fields_;
    std::array<QLineEdit*, tw::controls::IpAddrFields::kFields> edits_{};
};
