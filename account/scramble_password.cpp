#include "account/scramble_password.h"

#include <cmath>
#include <cstdint>

#include "account/scramble_key.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/msgbox.h"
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

std::string ScramblePassword(const std::string& text) {
    try {
        // A fresh reset per call gives every position the same key whatever the text: the routine inverts itself.
        platform::Random generator(kScrambleKey.seed);
        std::string result;
        for (char16_t unit : platform::ToUtf16(text)) {
            const std::int16_t code = platform::AnsiCode(unit);
            const std::int16_t key = DrawKey(generator);
            result += platform::AnsiChar(static_cast<std::int16_t>(code ^ key));
        }
        return result;
    } catch (const platform::Error& error) {
        platform::MsgBox(std::to_string(error.Number()) + "\\" + error.Description());
        return {};
    }
}

}  // namespace account
