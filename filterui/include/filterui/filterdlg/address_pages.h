#pragma once

#include <array>
#include <optional>
#include <string>

#include "filterrules/filterdlg/address_rules.h"
#include "filterui/filterdlg/filter_page.h"
#include "netutil/filter_settings.h"
#include "tw/export.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QPushButton;

// The four address pages: three configurations of side A, direction button and side B, and
// "Reverse Configurations". The rules are in address_rules.h; this binds them to the controls.
namespace tw::filterdlg {

struct AddressPageControls {
    std::array<int, FILTER_ADDRESS_ENTRIES> sideA;
    std::array<int, FILTER_ADDRESS_ENTRIES> direction;
    std::array<int, FILTER_ADDRESS_ENTRIES> sideB;
    int reverse;
};

class TW_API CAddressFilterPage : public CFilterPage {
  public:
    CAddressFilterPage(int dialogId, const QString& caption, AddressKind kind,
                       const QString& kindLabel, const AddressPageControls& controls);
    ~CAddressFilterPage() override;

    AddressKind kind() const { return kind_; }
    // Side 0 is A, 1 is B.
    QComboBox* SideCombo(int config, int side) const;
    QPushButton* DirectionButton(int config) const;
    QCheckBox* ReverseBox() const;
    int Direction(int config) const { return direction_[static_cast<size_t>(config)]; }

    // What the controls do, callable as the widgets call them.
    bool LeaveSide(int config, int side, LeaveBy by = LeaveBy::AnotherControl);
    void StepDirection(int config);

  protected:
    void MakeControls() override;
    void OnInitDialog() override;
    bool OnApply() override;

    virtual AddressPartTexts ReadPart() const = 0;
    virtual std::optional<SideRef> WritePart(const AddressPartTexts& texts) = 0;

  private:
    std::string SideText(int config, int side) const;
    AddressPartTexts TextsFromControls();
    void MakeDirectionButton(QWidget& group, QGridLayout& grid, int config);
    void ShowDirection(int config);

    AddressKind kind_;
    QString kindLabel_;
    AddressPageControls controls_;
    std::array<std::array<std::string, 2>, FILTER_ADDRESS_ENTRIES> reference_;
    std::array<int, FILTER_ADDRESS_ENTRIES> direction_{};
    int reverse_ = 0;
};

// The page over the three entries and reverse flag of one kind in the working copy.
template <typename Entry>
class AddressFilterPageOf : public CAddressFilterPage {
  public:
    using Field = decltype(Entry::addrA);

    AddressFilterPageOf(int dialogId, const QString& caption, const QString& kindLabel,
                        const AddressPageControls& controls,
                        Entry (&entries)[FILTER_ADDRESS_ENTRIES], uint32_t& reverse)
        : CAddressFilterPage(dialogId, caption, AddressKindOf<Field>::value, kindLabel, controls),
          entries_(entries),
          reverse_(reverse) {}

  protected:
    AddressPartTexts ReadPart() const override { return ShowAddressPart(entries_, reverse_); }
    std::optional<SideRef> WritePart(const AddressPartTexts& texts) override {
        return StoreAddressPart(texts, entries_, reverse_);
    }

  private:
    Entry (&entries_)[FILTER_ADDRESS_ENTRIES];
    uint32_t& reverse_;
};

class TW_API CStationFilter : public AddressFilterPageOf<MacAddressPairEntry> {
  public:
    explicit CStationFilter(FilterSettings& working);
};

class TW_API CIpFilter : public AddressFilterPageOf<Ip4AddressPairEntry> {
  public:
    explicit CIpFilter(FilterSettings& working);
};

class TW_API CIp6Filter : public AddressFilterPageOf<Ip6AddressPairEntry> {
  public:
    explicit CIp6Filter(FilterSettings& working);
};

class TW_API CPortFilter : public AddressFilterPageOf<PortAddressPairEntry> {
  public:
    explicit CPortFilter(FilterSettings& working);
};

}  // namespace tw::filterdlg
