#include "drivers_core/link_counters.h"

#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cstring>
#include <vector>

#include "framebytes/reader.h"

namespace drivers {

namespace {

constexpr size_t kAnswerBytes = 32768;
constexpr size_t kAttributeHeader = 4;

template <typename Record>
bool Take(const tw::FrameView& view, size_t offset, Record* record) {
    return view.copy(offset, record, sizeof(Record));
}

// A stats record of the kernel's, which may be shorter or longer than ours.
template <typename Stats>
Stats TakeStats(const tw::FrameView& payload) {
    Stats stats{};
    const auto bytes = payload.bytes(0, sizeof(Stats));
    std::memcpy(&stats, bytes.data(), bytes.size());
    return stats;
}

template <typename Stats>
LinkErrorCounters FromStats(const Stats& stats) {
    return {stats.rx_crc_errors, stats.rx_frame_errors,
            uint64_t{stats.rx_over_errors} + stats.rx_fifo_errors + stats.rx_missed_errors};
}

}  // namespace

std::optional<LinkErrorCounters> ParseLinkCounters(const uint8_t* message, size_t size) {
    const tw::FrameView view(message, size);
    nlmsghdr header{};
    if (!Take(view, 0, &header) || header.nlmsg_type != RTM_NEWLINK ||
        header.nlmsg_len < NLMSG_HDRLEN)
        return std::nullopt;
    const tw::FrameView body = view.sub(0, header.nlmsg_len);
    std::optional<LinkErrorCounters> narrow;
    for (size_t at = NLMSG_HDRLEN + NLMSG_ALIGN(sizeof(ifinfomsg));;) {
        rtattr attribute{};
        if (!Take(body, at, &attribute) || attribute.rta_len < kAttributeHeader ||
            !body.has(at, attribute.rta_len))
            break;
        const tw::FrameView payload =
            body.sub(at + kAttributeHeader, attribute.rta_len - kAttributeHeader);
        const int type = attribute.rta_type & NLA_TYPE_MASK;
        if (type == IFLA_STATS64)
            return FromStats(TakeStats<rtnl_link_stats64>(payload));
        if (type == IFLA_STATS)
            narrow = FromStats(TakeStats<rtnl_link_stats>(payload));
        at += RTA_ALIGN(attribute.rta_len);
    }
    return narrow;
}

LinkCounterReader::LinkCounterReader()
    : socket_(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE)) {
    const timeval patience{1, 0};
    if (socket_)
        setsockopt(socket_.get(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof(patience));
}

std::optional<LinkErrorCounters> LinkCounterReader::read(int interfaceIndex) {
    if (!socket_)
        return std::nullopt;
    struct {
        nlmsghdr header;
        ifinfomsg info;
    } request{};
    request.header.nlmsg_len = sizeof(request);
    request.header.nlmsg_type = RTM_GETLINK;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.header.nlmsg_seq = ++sequence_;
    request.info.ifi_family = AF_UNSPEC;
    request.info.ifi_index = interfaceIndex;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (sendto(socket_.get(), &request, sizeof(request), 0, reinterpret_cast<sockaddr*>(&kernel),
               sizeof(kernel)) != static_cast<ssize_t>(sizeof(request)))
        return std::nullopt;

    std::vector<uint8_t> answer(kAnswerBytes);
    for (;;) {
        const ssize_t got = recv(socket_.get(), answer.data(), answer.size(), 0);
        if (got <= 0)
            return std::nullopt;
        const tw::FrameView view(answer.data(), static_cast<size_t>(got));
        nlmsghdr header{};
        if (!Take(view, 0, &header))
            return std::nullopt;
        // An answer left over from a request that timed out is passed by.
        if (header.nlmsg_seq != sequence_)
            continue;
        if (header.nlmsg_type == NLMSG_ERROR)
            return std::nullopt;
        return ParseLinkCounters(answer.data(), static_cast<size_t>(got));
    }
}

}  // namespace drivers
