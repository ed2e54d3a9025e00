// Layer-internal: a timer's tick, raised under a hold of its form. Implemented in timer.cpp.
#pragma once

namespace platform {

class Timer;

void RaiseTick(Timer& timer);

}  // namespace platform
