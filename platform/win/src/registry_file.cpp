#include <charconv>
#include <cstdio>

#include "framebytes/reader.h"
#include "registry_tree.h"
#include "win/error.h"

// One line a record:
//   tarnwick-registry 1
//   key "SOFTWARE\Ostrel\Tarnwick"         full path; parents come before children
//   value "Adapter" sz "eth0"              REG_SZ with exactly one terminator
//   value "PacketNum" dword 1000           REG_DWORD of 4 bytes
//   value "Export" multi_sz "a" "b"        REG_MULTI_SZ of non-empty strings
//   value "Blob" raw 3 0aff                anything else: type and bytes in hex ("-" if none)
//   end
// Values before the first key belong to the root. In quoted text the bytes 0x20-0x7E stand for
// themselves except '"' and '%'; every other byte is %HH. A file without its end line was cut
// short and is refused like any other damage.
namespace win::registry {
namespace {

constexpr std::string_view kHeader = "tarnwick-registry 1";
constexpr std::string_view kEnd = "end";
constexpr char kHex[] = "0123456789ABCDEF";

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte <= 0x7E && c != '"' && c != '%') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    out += '"';
}

void AppendHex(std::string& out, const std::vector<uint8_t>& data) {
    if (data.empty()) {
        out += '-';
        return;
    }
    for (uint8_t byte : data) {
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
}

bool IsPlainString(const std::vector<uint8_t>& data) {
    if (data.empty() || data.back() != 0)
        return false;
    for (size_t i = 0; i + 1 < data.size(); ++i) {
        if (data[i] == 0)
            return false;
    }
    return true;
}

// Strings each with a terminator, then one more; none empty.
bool IsPlainMultiString(const std::vector<uint8_t>& data) {
    if (data.size() < 3 || data[data.size() - 1] != 0 || data[data.size() - 2] != 0)
        return false;
    if (data[0] == 0)
        return false;
    for (size_t i = 1; i + 2 < data.size(); ++i) {
        if (data[i] == 0 && data[i + 1] == 0)
            return false;
    }
    return true;
}

void AppendValue(std::string& out, const Value& value) {
    out += "value ";
    AppendQuoted(out, value.name);
    if (value.type == 1 && IsPlainString(value.data)) {
        out += " sz ";
        AppendQuoted(out,
                     {reinterpret_cast<const char*>(value.data.data()), value.data.size() - 1});
    } else if (value.type == 4 && value.data.size() == 4) {
        uint32_t number = uint32_t{value.data[0]} | uint32_t{value.data[1]} << 8 |
                          uint32_t{value.data[2]} << 16 | uint32_t{value.data[3]} << 24;
        out += " dword " + std::to_string(number);
    } else if (value.type == 7 && IsPlainMultiString(value.data)) {
        out += " multi_sz";
        size_t start = 0;
        for (size_t i = 0; i + 1 < value.data.size(); ++i) {
            if (value.data[i] != 0)
                continue;
            out += ' ';
            AppendQuoted(out,
                         {reinterpret_cast<const char*>(value.data.data()) + start, i - start});
            start = i + 1;
        }
    } else {
        out += " raw " + std::to_string(value.type) + ' ';
        AppendHex(out, value.data);
    }
    out += '\n';
}

// Parents before children, each key's subkeys in their order; a loop, so that no depth of the
// tree can exhaust the stack.
void AppendKeys(std::string& out, const Key& root) {
    struct Pending {
        const Key* key;
        std::string path;
    };
    std::vector<Pending> pending;
    pending.push_back({&root, {}});
    while (!pending.empty()) {
        Pending next = std::move(pending.back());
        pending.pop_back();
        if (next.key->isVolatile)
            continue;
        if (!next.path.empty()) {
            out += "key ";
            AppendQuoted(out, next.path);
            out += '\n';
        }
        for (const auto& value : next.key->values)
            AppendValue(out, value);
        const auto& subkeys = next.key->subkeys;
        for (auto it = subkeys.rbegin(); it != subkeys.rend(); ++it) {
            const std::string& name = (*it)->name;
            pending.push_back({it->get(), next.path.empty() ? name : next.path + '\\' + name});
        }
    }
}

// Reads one line's fields through the bounded reader; every method fails without moving on
// text it does not expect.
class LineParser {
  public:
    explicit LineParser(tw::FrameView line) : reader_(line) {}

    bool atEnd() const { return reader_.atEnd(); }

    bool literal(std::string_view word) {
        size_t start = reader_.position();
        for (char expected : word) {
            auto c = reader_.u8();
            if (!c || *c != static_cast<uint8_t>(expected)) {
                reader_.seek(start);
                return false;
            }
        }
        return true;
    }

    bool space() { return literal(" "); }

    // A run of bytes up to the next space or the end of the line.
    std::string word() {
        std::string text;
        while (auto c = reader_.view().u8(reader_.position())) {
            if (*c == ' ')
                break;
            text += static_cast<char>(*c);
            reader_.skip(1);
        }
        return text;
    }

    std::optional<std::string> quoted() {
        if (!literal("\""))
            return std::nullopt;
        std::string text;
        while (true) {
            auto c = reader_.u8();
            if (!c)
                return std::nullopt;
            if (*c == '"')
                return text;
            if (*c == '%') {
                auto high = hexDigit(), low = hexDigit();
                if (!high || !low)
                    return std::nullopt;
                text += static_cast<char>(*high << 4 | *low);
            } else if (*c >= 0x20 && *c <= 0x7E) {
                text += static_cast<char>(*c);
            } else {
                return std::nullopt;
            }
        }
    }

    std::optional<uint32_t> number() {
        std::string digits = word();
        uint32_t value = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
            (digits.size() > 1 && digits[0] == '0')) {
            return std::nullopt;
        }
        return value;
    }

    std::optional<std::vector<uint8_t>> hex() {
        if (literal("-"))
            return std::vector<uint8_t>{};
        std::vector<uint8_t> bytes;
        while (!reader_.atEnd()) {
            auto high = hexDigit(), low = hexDigit();
            if (!high || !low)
                return std::nullopt;
            bytes.push_back(static_cast<uint8_t>(*high << 4 | *low));
        }
        if (bytes.empty())
            return std::nullopt;
        return bytes;
    }

  private:
    std::optional<uint8_t> hexDigit() {
        auto c = reader_.u8();
        if (!c)
            return std::nullopt;
        if (*c >= '0' && *c <= '9')
            return static_cast<uint8_t>(*c - '0');
        if (*c >= 'A' && *c <= 'F')
            return static_cast<uint8_t>(*c - 'A' + 10);
        if (*c >= 'a' && *c <= 'f')
            return static_cast<uint8_t>(*c - 'a' + 10);
        return std::nullopt;
    }

    tw::ByteReader reader_;
};

// Names reach the registry calls as terminated strings, so a name holding a zero byte is one no
// call could have made or could open.
bool SpelledByCalls(std::string_view name) {
    return name.find('\0') == std::string_view::npos;
}

std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

std::optional<Value> ParseValue(LineParser& line) {
    Value value;
    auto name = line.quoted();
    if (!name || !SpelledByCalls(*name) || !line.space())
        return std::nullopt;
    value.name = std::move(*name);
    std::string kind = line.word();
    if (!line.space())
        return std::nullopt;
    if (kind == "sz") {
        auto text = line.quoted();
        if (!text)
            return std::nullopt;
        value.type = 1;
        value.data = Bytes(*text);
        value.data.push_back(0);
    } else if (kind == "dword") {
        auto number = line.number();
        if (!number)
            return std::nullopt;
        value.type = 4;
        for (int shift = 0; shift < 32; shift += 8) {
            value.data.push_back(static_cast<uint8_t>(*number >> shift));
        }
    } else if (kind == "multi_sz") {
        value.type = 7;
        do {
            auto text = line.quoted();
            if (!text || text->empty())
                return std::nullopt;
            auto bytes = Bytes(*text);
            value.data.insert(value.data.end(), bytes.begin(), bytes.end());
            value.data.push_back(0);
        } while (line.space());
        value.data.push_back(0);
    } else if (kind == "raw") {
        auto type = line.number();
        if (!type || !line.space())
            return std::nullopt;
        auto data = line.hex();
        if (!data)
            return std::nullopt;
        value.type = *type;
        value.data = std::move(*data);
    } else {
        return std::nullopt;
    }
    if (!line.atEnd())
        return std::nullopt;
    return value;
}

// The key named by a full path whose parent exists already. Null with ERROR_REGISTRY_CORRUPT when
// the path is malformed, names a key twice or comes before its parent, with
// ERROR_INVALID_PARAMETER when a name or the depth is past the registry's limits.
std::shared_ptr<Key> ParseKey(LineParser& line, Key& root, DWORD& status) {
    status = ERROR_REGISTRY_CORRUPT;
    auto path = line.quoted();
    if (!path || path->empty() || !line.atEnd())
        return nullptr;
    Key* parent = &root;
    std::string_view rest = *path;
    for (size_t depth = 1;; ++depth) {
        size_t separator = rest.find('\\');
        std::string_view name = rest.substr(0, separator);
        if (name.empty() || !SpelledByCalls(name))
            return nullptr;
        if (name.size() > kMaxKeyNameLength || depth > kMaxKeyDepth) {
            status = ERROR_INVALID_PARAMETER;
            return nullptr;
        }
        auto existing = FindSubkey(*parent, name);
        if (separator == std::string_view::npos) {
            if (existing)
                return nullptr;
            return AddSubkey(*parent, std::string(name), false);
        }
        if (!existing)
            return nullptr;
        parent = existing.get();
        rest.remove_prefix(separator + 1);
    }
}

}  // namespace

std::string Serialize(const Key& root) {
    std::string out(kHeader);
    out += '\n';
    AppendKeys(out, root);
    out += kEnd;
    out += '\n';
    return out;
}

ParseResult Parse(const uint8_t* bytes, size_t size) {
    tw::ByteReader file(bytes, size);
    auto root = std::make_shared<Key>();
    Key* current = root.get();
    bool ended = false;
    for (size_t lineNumber = 1; !file.atEnd(); ++lineNumber) {
        auto fail = [&](const char* what, DWORD status = ERROR_REGISTRY_CORRUPT) {
            return ParseResult{nullptr, "line " + std::to_string(lineNumber) + ": " + what, status};
        };
        if (ended)
            return fail("text after the end line");
        size_t start = file.position();
        while (true) {
            auto c = file.u8();
            if (!c)
                return fail("line without its end (file cut short)");
            if (*c == '\n')
                break;
        }
        LineParser line(file.view().sub(start, file.position() - 1 - start));
        if (lineNumber == 1) {
            if (!line.literal(kHeader) || !line.atEnd())
                return fail("not a registry file");
        } else if (line.literal(kEnd)) {
            if (!line.atEnd())
                return fail("malformed end line");
            ended = true;
        } else if (line.literal("key ")) {
            DWORD status = 0;
            auto key = ParseKey(line, *root, status);
            if (!key)
                return fail(status == ERROR_INVALID_PARAMETER ? "key name too long or key too deep"
                                                              : "malformed, repeated or orphan key",
                            status);
            current = key.get();
        } else if (line.literal("value ")) {
            auto value = ParseValue(line);
            if (!value)
                return fail("malformed value");
            if (FindValue(*current, value->name))
                return fail("repeated value");
            current->values.push_back(std::move(*value));
        } else {
            return fail("unknown line");
        }
    }
    if (!ended)
        return {nullptr, "no end line (file cut short)", ERROR_REGISTRY_CORRUPT};
    return {root, {}};
}

}  // namespace win::registry
