// A resettable generator of values in [0, 1), the same on every compiler and platform.
#pragma once
#include <cstdint>

namespace platform {

class Random {
public:
    explicit Random(std::uint16_t seed = 0) { Reset(seed); }
    void Reset(std::uint16_t seed);
    double Next();  // in [0, 1)

private:
    std::uint32_t state_ = 0;
};

}  // namespace platform
