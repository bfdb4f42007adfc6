#include <new>
#include <type_traits>
#include <utility>

#include "alias/alias_codec.h"
#include "alias/alias_file_io.h"
#include "alias/alias_folders.h"
#include "alias/alias_traits.h"
#include "alias/flat_index.h"
#include "alias/reader_cache.h"
#include "aliasdb/alias_store.h"
#include "msgbox/msgbox.h"

namespace tw::alias {

template <typename Entry>
constexpr std::size_t kKeyCount = std::is_same_v<Entry, ProtocolAlias> ? 3 : 2;

// One published state of a list: never changed once published.
template <typename Entry>
struct AliasList<Entry>::Version {
    std::vector<Entry> entries;
    std::array<FlatIndex, kKeyCount<Entry>> indexes;
    FlatIndex numbers;  // lists looked up by number only
    FixedText<8> header;

    static constexpr bool kHasNumbers = requires(const Entry& entry) {
        EntryTraits<Entry>::numberOf(entry);
    };

    Version(std::vector<Entry> list, const FixedText<8>& text)
        : entries(std::move(list)), header(text) {
        for (std::size_t key = 0; key < indexes.size(); ++key)
            indexKey(key);
        indexNumbers();
    }

    // Valid while this version is.
    const Entry* findFirst(std::size_t key, std::string_view text) const {
        const std::uint32_t position =
            indexes[key].find(HashKeyText(text), [&](std::uint32_t filed) {
                return EntryTraits<Entry>::keyIs(entries[filed], key, text);
            });
        return position == FlatIndex::kNone ? nullptr : &entries[position];
    }

    const Entry* findNumber(std::uint32_t number) const {
        const std::uint32_t position =
            numbers.find(HashKeyNumber(number), [](std::uint32_t) { return true; });
        return position == FlatIndex::kNone ? nullptr : &entries[position];
    }

  private:
    void indexKey(std::size_t key) {
        FlatIndex index(entries.size());
        for (std::size_t position = 0; position < entries.size(); ++position) {
            const std::string text = EntryTraits<Entry>::keyText(entries[position], key);
            index.insertFirst(HashKeyText(text), static_cast<std::uint32_t>(position),
                              [&](std::uint32_t filed) {
                                  return EntryTraits<Entry>::keyIs(entries[filed], key, text);
                              });
        }
        indexes[key] = std::move(index);
    }

    void indexNumbers() {
        if constexpr (kHasNumbers) {
            FlatIndex index(entries.size());
            for (std::size_t position = 0; position < entries.size(); ++position) {
                if (const auto number = EntryTraits<Entry>::numberOf(entries[position])) {
                    index.insertFirst(HashKeyNumber(*number), static_cast<std::uint32_t>(position),
                                      [](std::uint32_t) { return true; });
                }
            }
            numbers = std::move(index);
        }
    }
};

template <typename Entry>
AliasList<Entry>::AliasList()
    : id_(NextListId()),
      published_(std::make_shared<const Version>(std::vector<Entry>(), FixedText<8>())) {}

template <typename Entry>
std::shared_ptr<const typename AliasList<Entry>::Version> AliasList<Entry>::published() const {
    std::lock_guard lock(publishMutex_);
    return published_;
}

// The old version goes when its last reader lets go of it, never under the lock.
template <typename Entry>
void AliasList<Entry>::publish(std::shared_ptr<const Version> next) {
    const std::uint64_t generation = next->entries.empty() ? 0 : NextGeneration();
    std::lock_guard lock(publishMutex_);
    published_.swap(next);
    generation_.store(generation, std::memory_order_release);
}

// Reads one shared word, and takes the lock only when the list has changed since this thread
// last looked.
template <typename Entry>
const typename AliasList<Entry>::Version* AliasList<Entry>::readable() const {
    const std::uint64_t generation = generation_.load(std::memory_order_acquire);
    if (generation == 0)
        return nullptr;
    const CachedVersion& slot = ReaderSlot(id_);
    if (slot.generation == generation)
        return static_cast<const Version*>(slot.version);
    return refreshReader();
}

template <typename Entry>
const typename AliasList<Entry>::Version* AliasList<Entry>::refreshReader() const {
    std::shared_ptr<const Version> version;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(publishMutex_);
        version = published_;
        generation = generation_.load(std::memory_order_relaxed);
    }
    CachedVersion& slot = ReaderSlot(id_);
    if (generation == 0) {
        slot = CachedVersion();
        return nullptr;
    }
    slot.generation = generation;
    slot.version = version.get();
    slot.keep = std::move(version);
    return static_cast<const Version*>(slot.version);
}

template <typename Entry>
std::size_t AliasList<Entry>::size() const {
    const Version* version = readable();
    return version ? version->entries.size() : 0;
}

template <typename Entry>
std::vector<Entry> AliasList<Entry>::snapshot() const {
    const Version* version = readable();
    return version ? version->entries : std::vector<Entry>();
}

// Points into the version this thread's slot holds: to be used before the thread's next lookup.
template <typename Entry>
const Entry* AliasList<Entry>::readFirst(Key key, std::string_view text) const {
    const auto which = static_cast<std::size_t>(key);
    if (which >= kKeyCount<Entry>)
        return nullptr;
    const Version* version = readable();
    return version ? version->findFirst(which, text) : nullptr;
}

template <typename Entry>
std::optional<Entry> AliasList<Entry>::findFirst(Key key, std::string_view text) const {
    if (const Entry* entry = readFirst(key, text))
        return *entry;
    return std::nullopt;
}

template <typename Entry>
bool CopyAliasField(const Entry* entry, char* out) {
    if (!entry)
        return false;
    const auto& field = EntryTraits<Entry>::aliasOf(*entry);
    std::memcpy(out, field.bytes().data(), field.kSize);
    return true;
}

template <typename Entry>
bool AliasList<Entry>::copyAliasOfFirst(Key key, std::string_view text, char* out) const {
    return CopyAliasField(readFirst(key, text), out);
}

template <typename Entry>
bool AliasList<Entry>::copyAliasOfNumber(std::uint32_t number, char* out) const {
    const Version* version = readable();
    return CopyAliasField(version ? version->findNumber(number) : nullptr, out);
}

// Every change builds the whole next version beside the published one: a failure (out of
// memory) leaves the list as it was.
template <typename Entry>
void AliasList<Entry>::add(const Entry& entry) {
    append({entry});
}

template <typename Entry>
void AliasList<Entry>::append(const std::vector<Entry>& entries) {
    std::lock_guard lock(changeMutex_);
    const auto base = published();
    std::vector<Entry> next;
    next.reserve(base->entries.size() + entries.size());
    next.insert(next.end(), base->entries.begin(), base->entries.end());
    next.insert(next.end(), entries.begin(), entries.end());
    publish(std::make_shared<const Version>(std::move(next), base->header));
}

template <typename Entry>
bool AliasList<Entry>::removeFirstEqual(const Entry& entry) {
    std::lock_guard lock(changeMutex_);
    const auto base = published();
    auto found = std::find(base->entries.begin(), base->entries.end(), entry);
    if (found == base->entries.end())
        return false;
    std::vector<Entry> next;
    next.reserve(base->entries.size() - 1);
    next.insert(next.end(), base->entries.begin(), found);
    next.insert(next.end(), found + 1, base->entries.end());
    publish(std::make_shared<const Version>(std::move(next), base->header));
    return true;
}

template <typename Entry>
void AliasList<Entry>::reset() {
    std::lock_guard lock(changeMutex_);
    publish(std::make_shared<const Version>(std::vector<Entry>(), published()->header));
}

template <typename Entry>
std::string AliasList<Entry>::header() const {
    return published()->header.str();
}

// Reads and parses without a lock, then publishes the list and its header in one step, so a
// lookup sees the list either before or after. Messages are shown with no lock held.
template <typename Entry>
int AliasList<Entry>::readInto(bool replace, bool keepHeader, char* header) {
    int failure = 0;
    try {
        const FileBytes file = ReadWholeFile(AliasPathsFor(EntryTraits<Entry>::kStem).file);
        if (file.missing) {
            if (replace)
                reset();
            return 1;
        }
        failure = file.error;
        // A file that cannot be opened changes nothing; only a whole read replaces the list.
        if (file.unopened) {
            ErrMessage(failure);
            return 0;
        }
        if (!failure) {
            const auto parsed =
                ParseAliasFile<Entry>(tw::FrameView(file.bytes.data(), file.bytes.size()));
            {
                std::lock_guard lock(changeMutex_);
                const auto base = published();
                std::vector<Entry> next;
                if (!replace) {
                    next.reserve(base->entries.size() + parsed.entries.size());
                    next.insert(next.end(), base->entries.begin(), base->entries.end());
                }
                next.insert(next.end(), parsed.entries.begin(), parsed.entries.end());
                publish(std::make_shared<const Version>(std::move(next),
                                                        keepHeader ? parsed.header : base->header));
            }
            if (header)
                std::copy(parsed.header.bytes().begin(), parsed.header.bytes().end(), header);
            return 1;
        }
    } catch (const std::bad_alloc&) {
        failure = kOutOfMemory;
    } catch (...) {
        failure = kFileAccess;
    }
    reset();
    ErrMessage(failure);
    return 0;
}

template <typename Entry>
int AliasList<Entry>::readFile(char* header) {
    return readInto(false, false, header);
}

template <typename Entry>
int AliasList<Entry>::load() {
    return readInto(false, true, nullptr);
}

template <typename Entry>
int AliasList<Entry>::reload() {
    return readInto(true, true, nullptr);
}

template <typename Entry>
int AliasList<Entry>::writeFile(std::string_view header) const {
    int failure = 0;
    try {
        const std::string text = FormatAliasFile(header, snapshot());
        const AliasFilePaths paths = AliasPathsFor(EntryTraits<Entry>::kStem);
        std::lock_guard lock(fileMutex_);
        failure = ReplaceFileWith(paths.temporary, paths.file, text);
    } catch (const std::bad_alloc&) {
        failure = kOutOfMemory;
    } catch (...) {
        failure = kFileAccess;
    }
    if (!failure)
        return 1;
    ShowFailure(failure);
    return 0;
}

template class AliasList<StationAlias>;
template class AliasList<ProtocolAlias>;
template class AliasList<IpAlias>;
template class AliasList<Ip6Alias>;
template class AliasList<PortAlias>;

AliasStore& Aliases() {
    static AliasStore store;
    return store;
}

}  // namespace tw::alias
