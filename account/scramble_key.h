// The built-in key of the password scrambler. Every stored account file depends on these values (and on the
// generator in platform/random.h): changing any of them makes saved passwords unreadable.
#pragma once
#include <cstdint>

namespace account {

struct ScrambleKey {
    std::uint16_t seed;
    int scale;  // a draw is floor(next × scale), redrawn until it lies in [low, high]
    int low;
    int high;
};

// Keys 1..31 touch only the low five bits, so a printable ASCII character (0x20..0x7E) always stays within
// 0x20..0x7F: no CR, LF or NUL can appear in the file. A space can still appear (from 0x20 ^ k); an outer one
// would be trimmed by the reader, which line 2 guards against by padding (password_line.cpp) — a
// key that never yields a space would have to map some printable character to a control code instead.
// No key is 0, so a padding space never scrambles to a space.
inline constexpr ScrambleKey kScrambleKey{0x5A3C, 32, 1, 31};

static_assert(0 <= kScrambleKey.low && kScrambleKey.low <= kScrambleKey.high && kScrambleKey.high <= 127);
static_assert(kScrambleKey.scale > kScrambleKey.high);

}  // namespace account
