#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "../alias_lists.h"
#include "aliasdb/alias_api.h"
#include "netutil/address_text.h"

// Lookups with 10,000 aliases in every list, the way the decoder and the summary list call them:
// half the keys have an alias, half do not. The keys are made before the timed loop, so only the
// lookup is measured; each thread walks them in the same scattered order.
namespace {

using namespace tw::alias;

constexpr int kAliases = 10000;
constexpr int kKeys = 2 * kAliases;

void FillLists() {
    static const bool filled = (bench::FillAliasLists(kAliases), true);
    benchmark::DoNotOptimize(filled);
}

// Key number k of the walk; numbers below kAliases have an alias, the others miss.
int KeyNumber(int k) {
    return static_cast<int>(static_cast<long long>(k) * 7919 % kKeys);
}

template <typename Key, typename Make>
const std::vector<Key>& KeysOnce(Make make) {
    static const std::vector<Key> keys = [&] {
        std::vector<Key> made(kKeys);
        for (int k = 0; k < kKeys; ++k)
            made[k] = make(KeyNumber(k));
        return made;
    }();
    return keys;
}

using MacKey = std::array<char, 16>;
using Ip4Key = std::array<unsigned char, 4>;
using Ip6Key = std::array<unsigned char, 16>;
using NameKey = std::array<char, 32>;
using SapKey = std::array<char, 4>;

const std::vector<MacKey>& MacKeys() {
    return KeysOnce<MacKey>([](int i) {
        MacKey key{};
        std::snprintf(key.data(), key.size(), "00A0C9%06X", i);
        return key;
    });
}

const std::vector<Ip4Key>& Ip4Keys() {
    return KeysOnce<Ip4Key>([](int i) {
        return Ip4Key{10, static_cast<unsigned char>(i >> 16), static_cast<unsigned char>(i >> 8),
                      static_cast<unsigned char>(i)};
    });
}

const std::vector<Ip6Key>& Ip6Keys() {
    return KeysOnce<Ip6Key>([](int i) {
        Ip6Key key{0x20, 0x01, 0x0D, 0xB8};
        key[14] = static_cast<unsigned char>(i >> 8);
        key[15] = static_cast<unsigned char>(i);
        return key;
    });
}

const std::vector<int>& PortKeys() {
    return KeysOnce<int>([](int i) { return i; });
}

const std::vector<NameKey>& NameKeys() {
    return KeysOnce<NameKey>([](int i) {
        NameKey key{};
        std::snprintf(key.data(), key.size(), "alias%d", i);
        return key;
    });
}

const std::vector<SapKey>& SapKeys() {
    return KeysOnce<SapKey>([](int i) {
        SapKey key{};
        std::snprintf(key.data(), key.size(), "%02X", i & 511);
        return key;
    });
}

// Runs `lookup` on each key of `keys` in turn, as many times as the benchmark asks.
template <typename Key, typename Lookup>
void WalkKeys(benchmark::State& state, const std::vector<Key>& keys, Lookup lookup) {
    FillLists();
    std::size_t k = static_cast<std::size_t>(state.thread_index()) * 977 % keys.size();
    for (auto _ : state) {
        benchmark::DoNotOptimize(lookup(keys[k]));
        if (++k == keys.size())
            k = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_StationToNickName(benchmark::State& state) {
    char out[ALIAS_NAME_BUFFER_SIZE];
    WalkKeys(state, MacKeys(),
             [&](const MacKey& mac) { return StationToNickName(mac.data(), out); });
}

void BM_IpToNickName(benchmark::State& state) {
    char out[ALIAS_NAME_BUFFER_SIZE];
    WalkKeys(state, Ip4Keys(), [&](const Ip4Key& ip) { return IpToNickName(ip.data(), out); });
}

void BM_Ip6ToNickName(benchmark::State& state) {
    char out[ALIAS_IP6_BUFFER_SIZE];
    WalkKeys(state, Ip6Keys(), [&](const Ip6Key& ip) { return Ip6ToNickName(ip.data(), out); });
}

void BM_PortToNickName(benchmark::State& state) {
    char out[ALIAS_NAME_BUFFER_SIZE];
    WalkKeys(state, PortKeys(),
             [&](int port) { return PortToNickName(static_cast<unsigned short>(port), out); });
}

void BM_SapToName(benchmark::State& state) {
    char out[ALIAS_NAME_BUFFER_SIZE];
    WalkKeys(state, SapKeys(),
             [&](const SapKey& sap) { return SapToName(sap.data(), sap.data(), out); });
}

void BM_NickNameToIp(benchmark::State& state) {
    unsigned char out[4];
    WalkKeys(state, NameKeys(),
             [&](const NameKey& name) { return NickNameToIp(name.data(), out); });
}

BENCHMARK(BM_StationToNickName)->ThreadRange(1, 4);
BENCHMARK(BM_IpToNickName)->ThreadRange(1, 4);
BENCHMARK(BM_PortToNickName)->ThreadRange(1, 4);
BENCHMARK(BM_Ip6ToNickName);
BENCHMARK(BM_SapToName);
BENCHMARK(BM_NickNameToIp);

}  // namespace
