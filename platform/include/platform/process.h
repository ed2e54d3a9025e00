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

// The single-instance lock named name, beside the browser profiles in the user's data directory, or where that
// cannot hold it in a private directory of the user's cache ($XDG_CACHE_HOME/zantoro, made 0700). Taken: this
// process holds it until it ends (a dead owner's lock is taken over). HeldByAnother: another instance for this
// user runs.
// Unavailable: no lock could be had anywhere; why, when given, receives the reasons.
enum class LockResult { Taken, HeldByAnother, Unavailable };
LockResult TakeInstanceLock(const std::string& name, std::string* why = nullptr);

// Ends the process now, without unloading any window (the lock is released).
[[noreturn]] void EndProgram(int exitCode = 0);

}  // namespace platform
