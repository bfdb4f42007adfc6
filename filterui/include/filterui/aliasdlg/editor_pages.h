#pragma once

#include "filterui/aliasdlg/edit_page.h"
#include "tw/export.h"

class CDigitEdit;
class CIp6AddrEdit;
class CIpAddressCtrl;
class QLineEdit;

// The five pages of the "Alias Settings" sheet, one per alias list.
namespace tw::aliasdlg {

class TW_API CStationCtl : public CAliasEditPageT<alias::StationAlias> {
  public:
    explicit CStationCtl(StationItems stations = {});
    CDigitEdit* macEdit() const { return mac_; }
    QLineEdit* aliasEdit() const { return alias_; }

  protected:
    void MakeInputs(QBoxLayout& row) override;
    QLineEdit* TextEdit() const override { return alias_; }
    QStringList ColumnTitles() const override;
    std::vector<int> ColumnWidths() const override { return {14}; }
    StationInput ReadInput() override;
    void ShowEntry(const alias::StationAlias& entry) override;
    void ClearInput() override;

  private:
    CDigitEdit* mac_ = nullptr;
    QLineEdit* alias_ = nullptr;
};

class TW_API CProtocolCtl : public CAliasEditPageT<alias::ProtocolAlias> {
  public:
    CProtocolCtl();
    CDigitEdit* typeEdit() const { return type_; }
    CDigitEdit* dsapEdit() const { return dsap_; }
    CDigitEdit* ssapEdit() const { return ssap_; }
    QLineEdit* nameEdit() const { return name_; }

  protected:
    void MakeInputs(QBoxLayout& row) override;
    QLineEdit* TextEdit() const override { return name_; }
    QStringList ColumnTitles() const override;
    std::vector<int> ColumnWidths() const override { return {15, 6, 6}; }
    ProtocolInput ReadInput() override;
    void ShowEntry(const alias::ProtocolAlias& entry) override;
    void ClearInput() override;

  private:
    CDigitEdit* type_ = nullptr;
    CDigitEdit* dsap_ = nullptr;
    CDigitEdit* ssap_ = nullptr;
    QLineEdit* name_ = nullptr;
};

class TW_API CIpCtl : public CAliasEditPageT<alias::IpAlias> {
  public:
    explicit CIpCtl(StationItems stations = {});
    CIpAddressCtrl* addressCtrl() const { return address_; }
    QLineEdit* aliasEdit() const { return alias_; }

  protected:
    void MakeInputs(QBoxLayout& row) override;
    QLineEdit* TextEdit() const override { return alias_; }
    QStringList ColumnTitles() const override;
    std::vector<int> ColumnWidths() const override { return {17}; }
    IpInput ReadInput() override;
    void ShowEntry(const alias::IpAlias& entry) override;
    void ClearInput() override;

  private:
    CIpAddressCtrl* address_ = nullptr;
    QLineEdit* alias_ = nullptr;
};

class TW_API CIpv6Ctl : public CAliasEditPageT<alias::Ip6Alias> {
  public:
    explicit CIpv6Ctl(StationItems stations = {});
    CIp6AddrEdit* addressEdit() const { return address_; }
    QLineEdit* aliasEdit() const { return alias_; }

  protected:
    void MakeInputs(QBoxLayout& row) override;
    QLineEdit* TextEdit() const override { return alias_; }
    QStringList ColumnTitles() const override;
    std::vector<int> ColumnWidths() const override { return {39}; }
    Ip6Input ReadInput() override;
    void ShowEntry(const alias::Ip6Alias& entry) override;
    void ClearInput() override;

  private:
    CIp6AddrEdit* address_ = nullptr;
    QLineEdit* alias_ = nullptr;
};

class TW_API CPortCtl : public CAliasEditPageT<alias::PortAlias> {
  public:
    CPortCtl();
    CDigitEdit* portEdit() const { return port_; }
    QLineEdit* aliasEdit() const { return alias_; }

  protected:
    void MakeInputs(QBoxLayout& row) override;
    QLineEdit* TextEdit() const override { return alias_; }
    QStringList ColumnTitles() const override;
    std::vector<int> ColumnWidths() const override { return {9}; }
    PortInput ReadInput() override;
    void ShowEntry(const alias::PortAlias& entry) override;
    void ClearInput() override;

  private:
    CDigitEdit* port_ = nullptr;
    QLineEdit* alias_ = nullptr;
};

}  // namespace tw::aliasdlg
