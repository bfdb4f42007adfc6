#include <new>

#include "alias/alias_codec.h"
#include "alias/alias_file_io.h"
#include "alias/alias_folders.h"
#include "alias/alias_traits.h"
#include "aliasdb/alias_store.h"
#include "msgbox/msgbox.h"

namespace tw::alias {

template <typename Entry>
AliasList<Entry>::AliasList() = default;

template <typename Entry>
std::size_t AliasList<Entry>::size() const {
    std::shared_lock lock(mutex_);
    return entries_.size();
}

template <typename Entry>
std::vector<Entry> AliasList<Entry>::snapshot() const {
    std::shared_lock lock(mutex_);
    return entries_;
}

template <typename Entry>
std::optional<Entry> AliasList<Entry>::findFirst(Key key, std::string_view text) const {
    const auto which = static_cast<std::size_t>(key);
    std::shared_lock lock(mutex_);
    if (which >= kKeyCount)
        return std::nullopt;
    const Index& index = indexes_[which];
    auto found = index.find(text);
    if (found == index.end())
        return std::nullopt;
    return entries_[found->second];
}

// Keeps an earlier position of an equal key: the first entry wins. On failure the entry's
// partial index records are taken out again (erasing never allocates) and the entry is dropped.
template <typename Entry>
void AliasList<Entry>::indexEntry(std::size_t position) {
    try {
        for (std::size_t key = 0; key < kKeyCount; ++key) {
            indexes_[key].try_emplace(EntryTraits<Entry>::keyText(entries_[position], key),
                                      static_cast<std::uint32_t>(position));
        }
    } catch (...) {
        for (Index& index : indexes_) {
            std::erase_if(index, [&](const auto& item) { return item.second == position; });
        }
        entries_.pop_back();
        throw;
    }
}

template <typename Entry>
void AliasList<Entry>::rebuildIndexes() {
    for (Index& index : indexes_)
        index.clear();
    try {
        for (std::size_t key = 0; key < kKeyCount; ++key) {
            for (std::size_t position = 0; position < entries_.size(); ++position) {
                indexes_[key].try_emplace(EntryTraits<Entry>::keyText(entries_[position], key),
                                          static_cast<std::uint32_t>(position));
            }
        }
    } catch (...) {
        // Without a whole index the list cannot answer truthfully; it is given up.
        entries_.clear();
        for (Index& index : indexes_)
            index.clear();
        throw;
    }
}

template <typename Entry>
void AliasList<Entry>::add(const Entry& entry) {
    std::unique_lock lock(mutex_);
    entries_.push_back(entry);
    indexEntry(entries_.size() - 1);
}

template <typename Entry>
void AliasList<Entry>::appendLocked(const std::vector<Entry>& entries) {
    entries_.reserve(entries_.size() + entries.size());
    for (const Entry& entry : entries) {
        entries_.push_back(entry);
        indexEntry(entries_.size() - 1);
    }
}

template <typename Entry>
void AliasList<Entry>::append(const std::vector<Entry>& entries) {
    std::unique_lock lock(mutex_);
    appendLocked(entries);
}

template <typename Entry>
bool AliasList<Entry>::removeFirstEqual(const Entry& entry) {
    std::unique_lock lock(mutex_);
    auto found = std::find(entries_.begin(), entries_.end(), entry);
    if (found == entries_.end())
        return false;
    entries_.erase(found);
    rebuildIndexes();
    return true;
}

template <typename Entry>
void AliasList<Entry>::clearLocked() {
    std::vector<Entry>().swap(entries_);
    for (Index& index : indexes_)
        Index().swap(index);
}

template <typename Entry>
void AliasList<Entry>::reset() {
    std::unique_lock lock(mutex_);
    clearLocked();
}

template <typename Entry>
std::string AliasList<Entry>::header() const {
    std::shared_lock lock(mutex_);
    return header_.str();
}

// Reads and parses without the lock, then changes the list and its header in one step, so a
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
                std::unique_lock lock(mutex_);
                if (replace)
                    clearLocked();
                appendLocked(parsed.entries);
                if (keepHeader)
                    header_ = parsed.header;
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
    ErrMessage(failure);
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
