#pragma once

#include <optional>

#include "filterrules/aliasdlg/editor_model.h"

// The per-page checks behind AliasEditorModel: what an input makes, which entries it may not
// sit beside, and what an imported station gives.
namespace tw::aliasdlg::rules {

// Added with `out` filled, or Ignored / Invalid; shows nothing.
AddResult MakeEntry(const StationInput& input, alias::StationAlias& out);
AddResult MakeEntry(const ProtocolInput& input, alias::ProtocolAlias& out);
AddResult MakeEntry(const IpInput& input, alias::IpAlias& out);
AddResult MakeEntry(const Ip6Input& input, alias::Ip6Alias& out);
AddResult MakeEntry(const PortInput& input, alias::PortAlias& out);

// The list already holds the entry's address or its alias (the protocol list: its name, its
// type when one is given, or its SAP pair when one is given).
bool IsPresent(const alias::AliasList<alias::StationAlias>& list, const alias::StationAlias& e);
bool IsPresent(const alias::AliasList<alias::ProtocolAlias>& list, const alias::ProtocolAlias& e);
bool IsPresent(const alias::AliasList<alias::IpAlias>& list, const alias::IpAlias& e);
bool IsPresent(const alias::AliasList<alias::Ip6Alias>& list, const alias::Ip6Alias& e);
bool IsPresent(const alias::AliasList<alias::PortAlias>& list, const alias::PortAlias& e);

// The address text a station gives, as both address and alias; none for a group, all-zero or
// all-ones address.
template <typename Entry>
std::optional<Entry> ImportEntry(const StationAddrItem& item);

// The address field of an entry of a two-column list.
inline std::string_view AddressOf(const alias::StationAlias& e) {
    return e.mac.view();
}
inline std::string_view AddressOf(const alias::IpAlias& e) {
    return e.address.view();
}
inline std::string_view AddressOf(const alias::Ip6Alias& e) {
    return e.address.view();
}

}  // namespace tw::aliasdlg::rules
