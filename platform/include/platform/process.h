// The process: working-set trim, the single-instance lock and ending at once.
#pragma once
#include <string>

#include "platform/win32.h"

namespace platform {

HANDLE GetCurrentProcess();
// With -1, -1: gives freed memory back to the system (see process.cpp for what that means on Linux).
BOOL SetProcessWorkingSetSize(HANDLE process, std::intptr_t minimum, std::intptr_t maximum);
// The program's working-set trim: SetProcessWorkingSetSize(GetCurrentProcess(), -1, -1).
void TrimWorkingSet();

// True when another instance for this user and desktop holds the lock named name in $XDG_RUNTIME_DIR.
// Otherwise this process takes the lock and keeps it until it ends; a dead owner's lock is taken over.
bool AnotherInstanceRunning(const std::string& name);

// Ends the process now, without unloading any window (the lock is released).
[[noreturn]] void EndProgram(int exitCode = 0);

}  // namespace platform
