#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "../alias_lists.h"
#include "aliasdb/alias_api.h"
#include "netutil/address_text.h"

// Lookups with 10,000 aliases in every list, the way the decoder and the summary list call them:
// half the keys have an alias, half do not.
namespace {

using namespace tw::alias;

constexpr int kAliases = 10000;

void FillLists() {
    static const bool filled = (bench::FillAliasLists(kAliases), true);
    benchmark::DoNotOptimize(filled);
}

// Key i for i < kAliases has an alias; the keys above it miss.
int KeyNumber(std::int64_t iteration) {
    return static_cast<int>(iteration * 7919 % (2 * kAliases));
}

void BM_StationToNickName(benchmark::State& state) {
    FillLists();
    char out[ALIAS_NAME_BUFFER_SIZE];
    std::int64_t n = 0;
    for (auto _ : state) {
        char mac[16];
        std::snprintf(mac, sizeof mac, "00A0C9%06X", KeyNumber(n++));
        benchmark::DoNotOptimize(StationToNickName(mac, out));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_IpToNickName(benchmark::State& state) {
    FillLists();
    char out[ALIAS_NAME_BUFFER_SIZE];
    std::int64_t n = 0;
    for (auto _ : state) {
        const int i = KeyNumber(n++);
        const unsigned char address[4] = {10, static_cast<unsigned char>(i >> 16),
                                          static_cast<unsigned char>(i >> 8),
                                          static_cast<unsigned char>(i)};
        benchmark::DoNotOptimize(IpToNickName(address, out));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Ip6ToNickName(benchmark::State& state) {
    FillLists();
    char out[ALIAS_IP6_BUFFER_SIZE];
    std::int64_t n = 0;
    for (auto _ : state) {
        const int i = KeyNumber(n++);
        unsigned char bytes[16] = {0x20, 0x01, 0x0D, 0xB8};
        bytes[14] = static_cast<unsigned char>(i >> 8);
        bytes[15] = static_cast<unsigned char>(i);
        benchmark::DoNotOptimize(Ip6ToNickName(bytes, out));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PortToNickName(benchmark::State& state) {
    FillLists();
    char out[ALIAS_NAME_BUFFER_SIZE];
    std::int64_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PortToNickName(static_cast<unsigned short>(KeyNumber(n++)), out));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SapToName(benchmark::State& state) {
    FillLists();
    char out[ALIAS_NAME_BUFFER_SIZE];
    std::int64_t n = 0;
    for (auto _ : state) {
        char sap[4];
        std::snprintf(sap, sizeof sap, "%02X", KeyNumber(n++) & 511);
        benchmark::DoNotOptimize(SapToName(sap, sap, out));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_NickNameToIp(benchmark::State& state) {
    FillLists();
    unsigned char out[4];
    std::int64_t n = 0;
    for (auto _ : state) {
        char alias[32];
        std::snprintf(alias, sizeof alias, "alias%d", KeyNumber(n++));
        benchmark::DoNotOptimize(NickNameToIp(alias, out));
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_StationToNickName)->ThreadRange(1, 4);
BENCHMARK(BM_IpToNickName)->ThreadRange(1, 4);
BENCHMARK(BM_Ip6ToNickName);
BENCHMARK(BM_PortToNickName);
BENCHMARK(BM_SapToName);
BENCHMARK(BM_NickNameToIp);

}  // namespace
