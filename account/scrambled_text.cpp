#include <cmath>
#include <cstdint>

#include "account/scramble_key.h"
#include "account/scrambled_text.h"
#include "platform/codepage.h"
#include "platform/random.h"

namespace account {

namespace {

// The next key number: draws until one lies in the key range.
std::int16_t DrawKey(platform::Random& generator) {
    for (;;) {
        const auto key = static_cast<std::int16_t>(std::floor(generator.Next() * kScrambleKey.scale));
        if (key >= kScrambleKey.low && key <= kScrambleKey.high) return key;
    }
}

}  // namespace

std::string ScrambledText(const std::string& text) {
    // A fresh reset per call gives every position the same key whatever the text: the routine inverts itself.
    platform::Random generator(kScrambleKey.seed);
    std::string result;
    for (char16_t unit : platform::ToUtf16(text)) {
        const std::int16_t code = platform::AnsiCode(unit);
        const std::int16_t key = DrawKey(generator);
        result += platform::AnsiChar(static_cast<std::int16_t>(code ^ key));
    }
    return result;
}

}  // namespace account
