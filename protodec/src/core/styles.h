#pragma once

// The tree images and hex-pane colours of every protocol. A decoder builds its line attributes
// from its style: kIpv4.banner(range) for the banner, kIpv4.field(range) for a field line,
// kIpv4.detail(range) for a bit or sub-field under a field, kIpv4.subHeading(range) for a
// level-1 line that carries the banner image.

#include <cstdint>

#include "core/decode_context.h"

namespace protodec {

// Hex-pane palette codes.
enum Color : uint32_t {
    kRed = 1,
    kGreen = 2,
    kBlue = 3,
    kYellow = 4,
    kCyan = 5,
    kMagenta = 6,
    kBlack = 7,
    kWhite = 8,
    kGrey = 9,
    kLightGrey = 10,
};

// Banner image N; field and detail lines take image N + 63.
struct Style {
    uint32_t bannerImage;
    uint32_t colorA;
    uint32_t colorB;

    constexpr uint32_t fieldImage() const { return bannerImage + 63; }
    constexpr LineAttrs banner(ByteRange range) const {
        return {bannerImage, 0, range, colorA, colorB};
    }
    constexpr LineAttrs field(ByteRange range) const {
        return {fieldImage(), 1, range, colorA, colorB};
    }
    constexpr LineAttrs detail(ByteRange range) const {
        return {fieldImage(), 2, range, colorA, colorB};
    }
    constexpr LineAttrs subHeading(ByteRange range) const {
        return {bannerImage, 1, range, colorA, colorB};
    }
    // Any level, with the field image or (asBanner) the banner image.
    constexpr LineAttrs atLevel(uint32_t level, ByteRange range, bool asBanner = false) const {
        return {asBanner ? bannerImage : fieldImage(), level, range, colorA, colorB};
    }
};

inline constexpr Style kMacStyle{10, kGreen, kGrey};
inline constexpr Style kDataLinkStyle{12, kYellow, kGrey};
inline constexpr Style kDnsStyle{20, kBlue, kMagenta};
inline constexpr Style kNtpStyle{23, kBlack, kMagenta};
inline constexpr Style kArpStyle{25, kGrey, kMagenta};
inline constexpr Style kNetbiosStyle{29, kBlue, kCyan};  // over TCP/IP and NetBIOS Frames
inline constexpr Style kDhcpStyle{31, kMagenta, kCyan};
inline constexpr Style kTftpStyle{32, kBlack, kCyan};
inline constexpr Style kSnmpStyle{34, kGrey, kCyan};
inline constexpr Style kIpv6Style{45, kRed, kBlue};
inline constexpr Style kIcmpStyle{46, kGreen, kBlue};  // ICMP and ICMPv6
inline constexpr Style kIpv4Style{47, kYellow, kBlue};
inline constexpr Style kTcpStyle{48, kCyan, kBlue};
inline constexpr Style kUdpStyle{49, kMagenta, kBlue};
inline constexpr Style kIgmpStyle{51, kWhite, kBlue};
inline constexpr Style kRipStyle{53, kLightGrey, kBlue};
inline constexpr Style kIpxStyle{36, kRed, kYellow};
inline constexpr Style kNcpStyle{38, kBlue, kYellow};
inline constexpr Style kSpxStyle{40, kMagenta, kYellow};
inline constexpr Style kIpxRipStyle{41, kBlack, kYellow};
inline constexpr Style kSapStyle{43, kGrey, kYellow};
inline constexpr Style kPppStyle{13, kCyan, kGrey};
inline constexpr Style kPppoeStyle{14, kMagenta, kGrey};
inline constexpr Style kSmbCommandStyle{55, kBlue, kGreen};
inline constexpr Style kSmbHeaderStyle{59, kBlack, kGreen};
inline constexpr Style kDataStyle{0, kRed, kLightGrey};  // data dumps

}  // namespace protodec
