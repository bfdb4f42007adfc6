// Offers minimum-size frames (60 bytes, 64 on the wire) from 5,000 source addresses on one
// interface of the calling process's namespace, at a chosen rate, for a bounded count and time:
// a packet socket past the queueing discipline, sendmmsg in batches of 64, one socket a thread.
//
//   sbs_frame_sender INTERFACE DESTINATION_MAC RATE SECONDS [THREADS]
//
// RATE 0 offers as fast as the threads can. Prints the frames that went out.
#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kFrameLength = 60;
constexpr uint32_t kSources = 5000;
constexpr size_t kBatch = 64;

struct Options {
    std::string interface;
    uint8_t destination[6] = {};
    double rate = 0;
    double seconds = 0;
    unsigned threads = 1;
};

bool ParseMac(const char* text, uint8_t* mac) {
    unsigned parts[6];
    if (std::sscanf(text, "%x:%x:%x:%x:%x:%x", &parts[0], &parts[1], &parts[2], &parts[3],
                    &parts[4], &parts[5]) != 6)
        return false;
    for (int i = 0; i < 6; ++i)
        mac[i] = static_cast<uint8_t>(parts[i]);
    return true;
}

// Frame n comes from station 02:00:00:01:hi:lo, n of 1..5000; the protocol is a local
// experimental one, so the receiving stack drops it after the capture taps.
std::vector<uint8_t> Frames(const uint8_t* destination) {
    std::vector<uint8_t> frames(kSources * kFrameLength, 0);
    for (uint32_t n = 0; n < kSources; ++n) {
        uint8_t* frame = frames.data() + n * kFrameLength;
        std::memcpy(frame, destination, 6);
        const uint32_t source = n + 1;
        const uint8_t from[6] = {
            0x02, 0, 0, 1, static_cast<uint8_t>(source >> 8), static_cast<uint8_t>(source)};
        std::memcpy(frame + 6, from, 6);
        frame[12] = 0x88;
        frame[13] = 0xB5;
    }
    return frames;
}

int OpenSocket(const std::string& interface) {
    const unsigned index = if_nametoindex(interface.c_str());
    if (index == 0)
        return -1;
    const int fd = socket(AF_PACKET, SOCK_RAW, 0);  // protocol 0: it receives nothing
    if (fd < 0)
        return -1;
    const int one = 1;
    setsockopt(fd, SOL_PACKET, PACKET_QDISC_BYPASS, &one, sizeof one);
    const int sendBuffer = 4 << 20;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    sockaddr_ll address{};
    address.sll_family = AF_PACKET;
    address.sll_ifindex = static_cast<int>(index);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Sends `count` frames at `rate` per second (0: unpaced) until `deadline`; returns how many
// went out.
uint64_t Offer(int fd, const std::vector<uint8_t>& frames, uint32_t firstSource, uint64_t count,
               double rate, Clock::time_point start, Clock::time_point deadline) {
    iovec iov[kBatch];
    mmsghdr messages[kBatch];
    std::memset(messages, 0, sizeof messages);
    uint64_t sent = 0;
    uint32_t source = firstSource;
    while (sent < count) {
        const auto now = Clock::now();
        if (now >= deadline)
            break;
        if (rate > 0) {
            const auto due = start + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(double(sent) / rate));
            if (now < due) {
                if (due - now > std::chrono::microseconds(200))
                    std::this_thread::sleep_for(due - now - std::chrono::microseconds(100));
                continue;
            }
        }
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(kBatch, count - sent));
        for (size_t i = 0; i < wanted; ++i) {
            iov[i].iov_base = const_cast<uint8_t*>(frames.data() + source * kFrameLength);
            iov[i].iov_len = kFrameLength;
            messages[i].msg_hdr.msg_iov = &iov[i];
            messages[i].msg_hdr.msg_iovlen = 1;
            source = (source + 1) % kSources;
        }
        const int done = sendmmsg(fd, messages, static_cast<unsigned>(wanted), 0);
        if (done > 0)
            sent += static_cast<uint64_t>(done);
        else if (errno != ENOBUFS && errno != EAGAIN && errno != EINTR)
            break;
    }
    return sent;
}

bool Parse(int argc, char** argv, Options& options) {
    if (argc < 5 || !ParseMac(argv[2], options.destination))
        return false;
    options.interface = argv[1];
    options.rate = std::atof(argv[3]);
    options.seconds = std::atof(argv[4]);
    options.threads = argc > 5 ? static_cast<unsigned>(std::atoi(argv[5])) : 1;
    return options.rate >= 0 && options.seconds > 0 && options.threads >= 1 &&
           options.threads <= 16;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s INTERFACE DESTINATION_MAC RATE SECONDS [THREADS]\n"
                     "  RATE frames a second in all (0: as fast as the threads can)\n",
                     argv[0]);
        return 2;
    }
    const std::vector<uint8_t> frames = Frames(options.destination);
    std::vector<int> sockets;
    for (unsigned i = 0; i < options.threads; ++i) {
        const int fd = OpenSocket(options.interface);
        if (fd < 0) {
            std::fprintf(stderr, "cannot open a packet socket on %s: %s\n",
                         options.interface.c_str(), std::strerror(errno));
            return 1;
        }
        sockets.push_back(fd);
    }
    // Unpaced, the count is what a gigabit link full of minimum-size frames carries.
    const double total = (options.rate > 0 ? options.rate : 1488095.0) * options.seconds;
    const uint64_t each = static_cast<uint64_t>(total / options.threads);
    const double rateEach = options.rate / options.threads;
    const auto start = Clock::now();
    // Bounded in time too: a sender that cannot keep the rate stops a little after the run.
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(options.seconds * 1.2 + 0.5));
    std::vector<uint64_t> sent(options.threads, 0);
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < options.threads; ++i)
        threads.emplace_back([&, i] {
            sent[i] = Offer(sockets[i], frames, i * (kSources / options.threads), each, rateEach,
                            start, deadline);
        });
    for (auto& thread : threads)
        thread.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    uint64_t all = 0;
    for (uint64_t count : sent)
        all += count;
    for (int fd : sockets)
        close(fd);
    std::printf("sent %llu frames in %.2f s (%.0f frames/s)\n",
                static_cast<unsigned long long>(all), seconds, double(all) / seconds);
    return 0;
}
