// Layer-internal: the instance lock given back, at the program's end however it ends. Implemented in process.cpp.
#pragma once

namespace platform {

void ReleaseInstanceLock();

}  // namespace platform
