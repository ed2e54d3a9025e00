#include "platform/random.h"

namespace platform {

namespace {
// A full-period linear congruential generator modulo 2^24 (multiplier ≡ 1 mod 4, odd increment), in
// unsigned integers only, so every compiler and platform draws the same values.
constexpr std::uint32_t kMultiplier = 1140671485u;
constexpr std::uint32_t kIncrement = 12820163u;
constexpr std::uint32_t kMask = 0xFFFFFFu;
}  // namespace

void Random::Reset(std::uint16_t seed) {
    // Spread the 16-bit seed over the 24-bit state, so that neighbouring seeds start far apart.
    state_ = ((static_cast<std::uint32_t>(seed) << 8) ^ (static_cast<std::uint32_t>(seed) >> 8) ^ 0x5DEECEu) & kMask;
}

double Random::Next() {
    state_ = (state_ * kMultiplier + kIncrement) & kMask;
    return static_cast<double>(state_) / 16777216.0;
}

}  // namespace platform
