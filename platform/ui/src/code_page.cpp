#include "ui/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <string>

#include "win/system.h"

namespace ui {
namespace {

std::string IconvName(unsigned codePage) {
    switch (codePage) {
        case 65001:
            return "UTF-8";
        case 20127:
            return "ASCII";
        default:
            return "CP" + std::to_string(codePage);
    }
}

// One conversion descriptor, closed on every path out.
class Converter {
  public:
    Converter(const std::string& to, const std::string& from)
        : cd_(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (valid())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts `in`; on an input sequence it cannot take, writes `replacement`, skips
    // `skipUnit` bytes of input and counts it in `replaced`.
    std::string run(std::string_view in, std::string_view replacement, size_t skipUnit,
                    size_t* replaced = nullptr) const {
        // A kept descriptor may hold the shift state of its last text.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        char buffer[512];
        char* inPtr = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            size_t done = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<size_t>(outPtr - buffer));
            if (done != static_cast<size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            // EILSEQ or a truncated sequence at the end (EINVAL): replace and go on.
            out.append(replacement);
            if (replaced)
                ++*replaced;
            size_t skip = skipUnit < inLeft ? skipUnit : inLeft;
            inPtr += skip;
            inLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        // A code page that combines characters (1258) holds the last one back until told.
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        return out;
    }

  private:
    iconv_t cd_;
};

// Opening a descriptor costs more than converting a cell's text, so each thread keeps one per
// direction for the code page it last saw (iconv descriptors are not shared between threads).
class KeptConverter {
  public:
    KeptConverter(std::string to, std::string from) : to_(std::move(to)), from_(std::move(from)) {}

    const Converter& For(unsigned codePage) {
        if (!converter_ || codePage != codePage_) {
            const std::string name = IconvName(codePage);
            converter_ =
                std::make_unique<Converter>(to_.empty() ? name : to_, from_.empty() ? name : from_);
            codePage_ = codePage;
        }
        return *converter_;
    }

  private:
    std::string to_;
    std::string from_;  // empty: the code page's own name
    unsigned codePage_ = 0;
    std::unique_ptr<Converter> converter_;
};

// Code pages whose bytes below 0x80 are ASCII, whatever follows (no such byte is ever the second
// byte of a pair unless a byte of 0x80 or above came first).
bool AsciiIsItself(unsigned codePage) {
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ||
           codePage == 874 || codePage == 65001 || codePage == 20127 ||
           (codePage >= 1250 && codePage <= 1258);
}

bool IsAscii(std::string_view bytes) {
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

}  // namespace

unsigned AnsiCodePage() {
    return win::GetACP();
}

QString FromAnsi(std::string_view bytes) {
    if (bytes.empty())
        return {};
    if (AsciiIsItself(AnsiCodePage()) && IsAscii(bytes))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    thread_local KeptConverter kept("UTF-8", "");
    const Converter& converter = kept.For(AnsiCodePage());
    if (!converter.valid())
        return QString::fromLatin1(bytes.data(), static_cast<int>(bytes.size()));
    std::string utf8 = converter.run(bytes, "\xEF\xBF\xBD", 1);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

namespace {

const Converter& ToAnsiConverter() {
    thread_local KeptConverter kept("", "UTF-32LE");
    return kept.For(AnsiCodePage());
}

std::string Utf32Bytes(const std::u32string& wide) {
    std::string bytes;
    bytes.reserve(wide.size() * 4);
    for (char32_t ch : wide) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>(ch >> shift & 0xFF));
    }
    return bytes;
}

}  // namespace

std::string ToAnsi(const QString& text) {
    if (text.isEmpty())
        return {};
    const Converter& converter = ToAnsiConverter();
    if (!converter.valid())
        return text.toLatin1().toStdString();
    return converter.run(Utf32Bytes(text.toStdU32String()), "?", 4);
}

qsizetype FirstUnheld(const QString& text) {
    const Converter& converter = ToAnsiConverter();
    for (qsizetype at = 0; at < text.size();) {
        const bool pair =
            text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        const qsizetype units = pair ? 2 : 1;
        size_t replaced = 0;
        if (converter.valid())
            converter.run(Utf32Bytes(text.mid(at, units).toStdU32String()), "?", 4, &replaced);
        else
            replaced = text[at].unicode() > 0xFF ? 1 : 0;
        if (replaced)
            return at;
        at += units;
    }
    return -1;
}

}  // namespace ui
