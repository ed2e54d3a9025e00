#include "platform/codepage.h"

#include "codepage_system_p.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include <QList>
#include <QString>
#include <QStringDecoder>

namespace platform {

namespace {

// One iconv descriptor per direction, opened once and reset before every use.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts input; every unconvertible or invalid piece becomes replacement, skipping skip bytes of input.
    std::string Run(std::string_view input, std::size_t skip, std::string_view replacement) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char buffer[256];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t done = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (done != static_cast<std::size_t>(-1)) break;
            if (errno == E2BIG) continue;
            // EILSEQ: a character the target cannot write, or invalid input; EINVAL: a sequence cut off at the end.
            out.append(replacement);
            const std::size_t step = errno == EINVAL ? inLeft : std::min(skip, inLeft);
            in += step;
            inLeft -= step;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t cd_;
};

Converter& ToGbk() {
    // UTF-32 in, so that a character GBK cannot write is skipped as one 4-byte unit.
    thread_local Converter converter("CP936", "UTF-32LE");
    return converter;
}

Converter& FromGbk() {
    thread_local Converter converter("UTF-8", "CP936");
    return converter;
}

std::string Utf32Le(std::u32string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 4);
    for (char32_t c : text)
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((c >> shift) & 0xFF));
    return bytes;
}

// UTF-8 in, invalid sequences as U+FFFD; a leading U+FEFF is a character of the text, not a mark to drop.
QString FromUtf8(std::string_view utf8) {
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

}  // namespace

std::string ToAnsi(std::string_view utf8) {
    const QString text = FromUtf8(utf8);
    const QList<uint> ucs4 = text.toUcs4();
    return ToGbk().Run(Utf32Le(std::u32string(ucs4.begin(), ucs4.end())), 4, "?");
}

std::string FromAnsi(std::string_view ansi) {
    // One byte skipped per invalid sequence: a stray lead byte does not swallow the character after it.
    return FromGbk().Run(ansi, 1, "\xEF\xBF\xBD");
}

std::u16string ToUtf16(std::string_view utf8) {
    const QString text = FromUtf8(utf8);
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

std::string ToUtf8(std::u16string_view utf16) {
    // Copied unit by unit: fromUtf16 would read a leading U+FEFF or U+FFFE as a byte-order mark.
    const QString text(reinterpret_cast<const QChar*>(utf16.data()), static_cast<qsizetype>(utf16.size()));
    return text.toUtf8().toStdString();
}

std::string codepage_system::CharacterBytes(char16_t unit) {
    // A lone surrogate half is no character that GBK can write.
    if (unit >= 0xD800 && unit <= 0xDFFF) return {};
    return ToGbk().Run(Utf32Le(std::u32string(1, unit)), 4, "?");
}

}  // namespace platform
