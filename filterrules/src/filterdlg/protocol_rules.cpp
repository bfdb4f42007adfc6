#include "filterrules/filterdlg/protocol_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "aliasdb/alias_store.h"
#include "netutil/text.h"

namespace tw::filterdlg {

ProtocolBoxStates ShowProtocolBoxes(const ProtocolSelection& block) {
    ProtocolBoxStates states{};
    for (size_t i = 0; i < kProtocolBoxes.size(); ++i)
        states[i] = block.select[kProtocolBoxes[i].byte] != 0 ? 1 : 0;
    return states;
}

void StoreProtocolBoxes(const ProtocolBoxStates& states, ProtocolSelection& block) {
    for (size_t i = 0; i < kProtocolBoxes.size(); ++i)
        block.select[kProtocolBoxes[i].byte] = states[i] != 0 ? 1 : 0;
}

std::optional<unsigned> ReadHexField(std::string_view text, int maxChars) {
    const std::string field(text.substr(0, std::min<size_t>(text.size(), maxChars)));
    if (!CheckInput(field.c_str()))
        return 0u;
    if (!IsXdigitStr(field.c_str()))
        return std::nullopt;
    return static_cast<unsigned>(std::stoul(field, nullptr, 16));
}

HexEditLeave LeaveHexEdit(std::string_view text, int maxChars, unsigned held) {
    HexEditLeave leave;
    const auto value = ReadHexField(text, maxChars);
    if (!value) {
        leave.refused = true;
        leave.value = held;
        return leave;
    }
    leave.value = *value;
    leave.changed = *value != held;
    return leave;
}

UserProtocolTexts ShowUserProtocol(const ProtocolSelection& block) {
    UserProtocolTexts texts;
    texts.name.assign(block.userProtocolName,
                      strnlen(block.userProtocolName, USER_PROTOCOL_NAME_MAX));
    char text[8];
    if (block.userProtocolType != 0) {
        std::snprintf(text, sizeof text, "%04X", block.userProtocolType);
        texts.type = text;
    }
    if (block.userDsap != 0) {
        std::snprintf(text, sizeof text, "%02X", block.userDsap);
        texts.dsap = text;
        std::snprintf(text, sizeof text, "%02X", block.userSsap);
        texts.ssap = text;
    }
    return texts;
}

std::optional<UserProtocolTexts> ProtocolAliasTexts(std::string_view name) {
    std::optional<UserProtocolTexts> found;
    for (const auto& entry : tw::alias::Aliases().protocols.snapshot()) {
        if (entry.name.view() != name)
            continue;
        found = UserProtocolTexts{entry.name.str(), entry.type.str(), entry.dsap.str(),
                                  entry.ssap.str()};
    }
    return found;
}

std::optional<UserProtocolFault> StoreUserProtocol(const UserProtocolTexts& texts,
                                                   ProtocolSelection& block) {
    const auto type = ReadHexField(texts.type, kTypeChars);
    if (!type)
        return UserProtocolFault::BadType;
    const auto dsap = ReadHexField(texts.dsap, kSapChars);
    if (!dsap)
        return UserProtocolFault::BadDsap;
    const auto ssap = ReadHexField(texts.ssap, kSapChars);
    if (!ssap)
        return UserProtocolFault::BadSsap;
    if ((*dsap == 0) != (*ssap == 0))
        return UserProtocolFault::LoneSap;
    if (*type == 0 && *dsap == 0)
        return UserProtocolFault::NoneSet;

    std::memset(block.userProtocolName, 0, sizeof block.userProtocolName);
    std::memcpy(block.userProtocolName, texts.name.data(),
                std::min(texts.name.size(), USER_PROTOCOL_NAME_MAX));
    block.userProtocolType = static_cast<uint16_t>(*type);
    block.userDsap = static_cast<uint8_t>(*dsap);
    block.userSsap = static_cast<uint8_t>(*ssap);
    return std::nullopt;
}

}  // namespace tw::filterdlg
