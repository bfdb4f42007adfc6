// A fuzzed alias file in a scratch installation folder, read by one of the five Read*File
// exports or loaded into the store by Load*Info, then looked up, written back and read again.
// Input: one byte whose value modulo 5 picks the list (station, protocol, IPv4, IPv6, port) and
// whose bit 7 picks loading into the store, then the file.
// Besides the sanitizers' findings it checks that every header and field is terminated within
// its size and holds no line feed, that each lookup finds the first entry with its key, and that
// writing a list and reading it back gives the same entries.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "aliasdb/alias_api.h"
#include "framebytes/reader.h"
#include "fuzz_support.h"

namespace {

using namespace tw::alias;

// Lookups tried on at most this many entries, so that a long file stays quick.
constexpr size_t kMaxLookups = 64;

// An output buffer of exactly the size the export promises to fill.
struct Out {
    explicit Out(size_t size) : bytes(new char[size]), size(size) {
        std::memset(bytes.get(), 0, size);
    }
    char* get() { return bytes.get(); }
    std::string text() const { return std::string(bytes.get(), ::strnlen(bytes.get(), size)); }
    std::unique_ptr<char[]> bytes;
    size_t size;
};

template <size_t N>
void CheckField(const FixedText<N>& field) {
    FUZZ_CHECK(field.view().size() < N, "a field fills its whole size");
    FUZZ_CHECK(field.view().find('\n') == std::string_view::npos, std::string(field.view()));
}

template <typename Entry, typename Key>
const Entry* FirstWith(const std::vector<Entry>& entries, Key key) {
    for (const Entry& entry : entries) {
        if (key(entry))
            return &entry;
    }
    return nullptr;
}

// Each list: its file, its read/write exports, its fields and the lookups of its key.
struct Station {
    using Entry = StationAlias;
    static constexpr const char* kFile = "~Station.inf";
    static int Read(AliasList<Entry>* l, char* h) { return ReadStationFile(l, h); }
    static int Write(AliasList<Entry>* l, const char* h) { return WriteStationFile(l, h); }
    static int Load() { return LoadStationInfo(); }
    static void Release() { ReleaseStationInfo(); }
    static int Count() { return GetStationCnt(); }
    static AliasList<Entry>& Store() { return Aliases().stations; }
    static void Fields(const Entry& e) {
        CheckField(e.mac);
        CheckField(e.alias);
        MacTextToBytes(e.mac.view());
    }
    static void Lookup(const std::vector<Entry>& all, const Entry& e) {
        Out out(ALIAS_NAME_BUFFER_SIZE);
        FUZZ_CHECK(StationToNickName(e.mac.c_str(), out.get()) == 1, e.mac.str());
        const Entry* first = FirstWith(all, [&](const Entry& x) { return x.mac == e.mac; });
        FUZZ_CHECK(out.text() == first->alias.str(), "not the first entry's alias");
    }
};

struct Protocol {
    using Entry = ProtocolAlias;
    static constexpr const char* kFile = "~Protocol.inf";
    static int Read(AliasList<Entry>* l, char* h) { return ReadProtocolFile(l, h); }
    static int Write(AliasList<Entry>* l, const char* h) { return WriteProtocolFile(l, h); }
    static int Load() { return LoadProtocolInfo(); }
    static void Release() { ReleaseProtocolInfo(); }
    static int Count() { return GetProtocolCnt(); }
    static AliasList<Entry>& Store() { return Aliases().protocols; }
    static void Fields(const Entry& e) {
        CheckField(e.name);
        CheckField(e.type);
        CheckField(e.dsap);
        CheckField(e.ssap);
    }
    static void Lookup(const std::vector<Entry>& all, const Entry& e) {
        Out byType(ALIAS_NAME_BUFFER_SIZE);
        FUZZ_CHECK(ProtocolTypeToName(e.type.c_str(), byType.get()) == 1, e.type.str());
        const Entry* first = FirstWith(all, [&](const Entry& x) { return x.type == e.type; });
        FUZZ_CHECK(byType.text() == first->name.str(), "not the first entry's name");
        Out bySaps(ALIAS_NAME_BUFFER_SIZE);
        FUZZ_CHECK(SapToName(e.dsap.c_str(), e.ssap.c_str(), bySaps.get()) == 1, e.dsap.str());
        first =
            FirstWith(all, [&](const Entry& x) { return x.dsap == e.dsap && x.ssap == e.ssap; });
        FUZZ_CHECK(bySaps.text() == first->name.str(), "not the first entry's name");
    }
};

struct Ip {
    using Entry = IpAlias;
    static constexpr const char* kFile = "~Ip.inf";
    static int Read(AliasList<Entry>* l, char* h) { return ReadIpFile(l, h); }
    static int Write(AliasList<Entry>* l, const char* h) { return WriteIpFile(l, h); }
    static int Load() { return LoadIpInfo(); }
    static void Release() { ReleaseIpInfo(); }
    static int Count() { return GetIpCnt(); }
    static AliasList<Entry>& Store() { return Aliases().ips; }
    static void Fields(const Entry& e) {
        CheckField(e.address);
        CheckField(e.alias);
        unsigned char bytes[4] = {};
        CnvIpStrToBin(e.address.c_str(), bytes);
    }
    static void Lookup(const std::vector<Entry>& all, const Entry& e) {
        Out out(ALIAS_NAME_BUFFER_SIZE);
        FUZZ_CHECK(IpStrToNickName(e.address.c_str(), out.get()) == 1, e.address.str());
        const Entry* first = FirstWith(all, [&](const Entry& x) { return x.address == e.address; });
        FUZZ_CHECK(out.text() == first->alias.str(), "not the first entry's alias");
        auto address = std::make_unique<unsigned char[]>(4);
        NickNameToIp(e.alias.c_str(), address.get());
        Out name(ALIAS_NAME_BUFFER_SIZE);
        IpToNickName(address.get(), name.get());
    }
};

struct Ip6 {
    using Entry = Ip6Alias;
    static constexpr const char* kFile = "~Ip6.inf";
    static int Read(AliasList<Entry>* l, char* h) { return ReadIp6File(l, h); }
    static int Write(AliasList<Entry>* l, const char* h) { return WriteIp6File(l, h); }
    static int Load() { return LoadIp6Info(); }
    static void Release() { ReleaseIp6Info(); }
    static int Count() { return GetIp6Cnt(); }
    static AliasList<Entry>& Store() { return Aliases().ip6s; }
    static void Fields(const Entry& e) {
        CheckField(e.address);
        CheckField(e.alias);
    }
    static void Lookup(const std::vector<Entry>& all, const Entry& e) {
        Out out(ALIAS_NAME_BUFFER_SIZE);
        FUZZ_CHECK(Ip6StrToNickName(e.address.c_str(), out.get()) == 1, e.address.str());
        const Entry* first = FirstWith(all, [&](const Entry& x) { return x.address == e.address; });
        FUZZ_CHECK(out.text() == first->alias.str(), "not the first entry's alias");
        auto address = std::make_unique<unsigned char[]>(16);
        NickNameToIp6(e.alias.c_str(), address.get());
        Out name(ALIAS_IP6_BUFFER_SIZE);
        Ip6ToNickName(address.get(), name.get());
    }
};

struct Port {
    using Entry = PortAlias;
    static constexpr const char* kFile = "~Port.inf";
    static int Read(AliasList<Entry>* l, char* h) { return ReadPortFile(l, h); }
    static int Write(AliasList<Entry>* l, const char* h) { return WritePortFile(l, h); }
    static int Load() { return LoadPortInfo(); }
    static void Release() { ReleasePortInfo(); }
    static int Count() { return GetPortCnt(); }
    static AliasList<Entry>& Store() { return Aliases().ports; }
    static void Fields(const Entry& e) {
        CheckField(e.port);
        CheckField(e.alias);
    }
    static void Lookup(const std::vector<Entry>& all, const Entry& e) {
        Out out(ALIAS_NAME_BUFFER_SIZE);
        FUZZ_CHECK(PortStrToNickName(e.port.c_str(), out.get()) == 1, e.port.str());
        const Entry* first = FirstWith(all, [&](const Entry& x) { return x.port == e.port; });
        FUZZ_CHECK(out.text() == first->alias.str(), "not the first entry's alias");
        if (const auto number = PortTextToNumber(e.port.view())) {
            Out name(ALIAS_NAME_BUFFER_SIZE);
            PortToNickName(*number, name.get());
        }
    }
};

void CheckHeader(const char* header) {
    FUZZ_CHECK(::strnlen(header, ALIAS_HEADER_BUFFER_SIZE) < ALIAS_HEADER_BUFFER_SIZE,
               "the header is not terminated");
    FUZZ_CHECK(std::strchr(header, '\n') == nullptr, header);
}

template <typename List>
std::vector<typename List::Entry> ReadFresh(char* header) {
    AliasList<typename List::Entry> list;
    std::memset(header, 0, ALIAS_HEADER_BUFFER_SIZE);
    FUZZ_CHECK(List::Read(&list, header) == 1, "an alias file that is there was refused");
    CheckHeader(header);
    return list.snapshot();
}

// Read, check, write, read again: the same entries and the header cut to 6 characters.
template <typename List>
void ReadAndWriteBack() {
    char header[ALIAS_HEADER_BUFFER_SIZE];
    const auto entries = ReadFresh<List>(header);
    for (const auto& entry : entries)
        List::Fields(entry);

    AliasList<typename List::Entry> list;
    list.append(entries);
    FUZZ_CHECK(List::Write(&list, header) == 1, "an alias list could not be written");
    char again[ALIAS_HEADER_BUFFER_SIZE];
    FUZZ_CHECK(ReadFresh<List>(again) == entries, "writing and reading changed the entries");
    FUZZ_CHECK(std::string(again) == std::string(header).substr(0, 6),
               std::string(again) + " for " + header);
}

// Load into the store, find each entry through the exports, release.
template <typename List>
void LoadAndLookUp() {
    List::Release();
    FUZZ_CHECK(List::Load() == 1, "an alias file that is there was not loaded");
    const auto entries = List::Store().snapshot();
    FUZZ_CHECK(static_cast<size_t>(List::Count()) == entries.size(), "count");
    for (size_t i = 0; i < entries.size() && i < kMaxLookups; ++i)
        List::Lookup(entries, entries[i]);
    List::Release();
    FUZZ_CHECK(List::Count() == 0, "release left entries");
}

template <typename List>
void Run(bool load, const tw::FrameView& file) {
    const auto path = fuzz::ScratchInstall() / "info" / List::kFile;
    if (!fuzz::WriteFile(path, file.data(), file.size()))
        fuzz::Fail("cannot write the input file");
    if (load) {
        LoadAndLookUp<List>();
    } else {
        ReadAndWriteBack<List>();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUpEnvironment();
    fuzz::ScratchInstall();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const tw::FrameView input(data, size);
    const uint8_t choice = input.u8(0).value_or(0);
    const bool load = (choice & 0x80) != 0;
    const tw::FrameView file = input.from(1);
    fuzz::FreshPresenter();
    switch ((choice & 0x7F) % 5) {
        case 0:
            Run<Station>(load, file);
            break;
        case 1:
            Run<Protocol>(load, file);
            break;
        case 2:
            Run<Ip>(load, file);
            break;
        case 3:
            Run<Ip6>(load, file);
            break;
        default:
            Run<Port>(load, file);
            break;
    }
    FUZZ_CHECK(fuzz::Presenter().shown().empty(), "a readable alias file showed a message");
    return 0;
}
