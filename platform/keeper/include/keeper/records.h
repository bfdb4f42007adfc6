#pragma once

#include <cstddef>
#include <cstdint>

// The records the program and its rights keeper exchange over their socket pair (SOCK_SEQPACKET,
// one record a message). Both are built together, so the layout is the host's own.
namespace keeper {

// The keeper's end of the pair, where the program puts it before starting the keeper.
constexpr int kChannel = 3;
// The keeper's file name, in the program's own folder.
constexpr char kProgramName[] = "tarnwick-keeper";

// The rights a keeper may hold, as bits of Reply::rights.
constexpr uint32_t kNetRaw = 1u << 0;
constexpr uint32_t kSysNice = 1u << 1;

enum Kind : uint32_t {
    kHeld = 1,          // keeper to program, first: the rights it holds
    kPacketSocket = 2,  // a packet socket for `protocol`, passed with SCM_RIGHTS
    kNice = 3,          // the nice value `nice` for the thread `thread` of the keeper's parent
    kNotStarted = 4,    // the program's own child to the program: the keeper could not be started
};

struct Request {
    uint32_t kind;
    uint32_t protocol;  // host order, as socket() takes it through htons
    int32_t thread;
    int32_t nice;
};
static_assert(sizeof(Request) == 16);
static_assert(offsetof(Request, thread) == 8);

// `error`: 0, or the errno of the failed step; a kPacketSocket reply without error carries the
// socket.
struct Reply {
    uint32_t kind;
    int32_t error;
    uint32_t rights;
    uint32_t reserved;
};
static_assert(sizeof(Reply) == 16);
static_assert(offsetof(Reply, rights) == 8);

constexpr int kLowestNice = -20;
constexpr int kHighestNice = 19;

}  // namespace keeper
