#pragma once

#include <array>
#include <cstdint>

#include "tw/export.h"
#include "ui/property_sheet.h"

class CHexByteEdit;
class QLineEdit;

namespace tw::searchdlg {

class CSerch;

// "Binary": up to 16 bytes as hex cells; the page is not left while a byte has one digit or a
// digit follows an empty cell.
class TW_API CBinarySerch : public ui::PropertyPage {
  public:
    explicit CBinarySerch(CSerch& sheet);
    CHexByteEdit* edit() const { return edit_; }

  protected:
    void MakeControls() override;
    bool OnKillActive() override;
    void OnOK() override;

  private:
    CSerch& owner_;
    CHexByteEdit* edit_ = nullptr;
};

// "String": up to 32 characters (bytes in the ANSI code page).
class TW_API CStringSerch : public ui::PropertyPage {
  public:
    explicit CStringSerch(CSerch& sheet);
    QLineEdit* edit() const { return edit_; }

  protected:
    void MakeControls() override;
    void OnOK() override;

  private:
    CSerch& owner_;
    QLineEdit* edit_ = nullptr;
};

// The "Search What ?" sheet. When it closes, after OK or Cancel alike, the page that is active
// decides what goes to the caller: its count of bytes or characters (0 unless OK read them)
// is copied into the pattern buffer and given as the result.
class TW_API CSerch : public ui::PropertySheet {
  public:
    static constexpr int kMaxBytes = 16;
    static constexpr int kMaxCharacters = 32;

    CSerch(int* result, char* pattern, QWidget* parent = nullptr);

    CBinarySerch* binaryPage() const { return binary_; }
    CStringSerch* stringPage() const { return string_; }

    int binaryCount = 0;
    std::array<std::uint8_t, kMaxBytes> binaryBytes{};
    int stringCount = 0;
    std::array<char, kMaxCharacters + 1> stringChars{};

    // Closes the sheet and hands the active page's pattern to the caller.
    void done(int result) override;

  private:
    void Deliver();

    int* result_;
    char* pattern_;
    CBinarySerch* binary_;
    CStringSerch* string_;
};

}  // namespace tw::searchdlg
