// The throw-away directories of a test or benchmark process: the program's data, cache, configuration, runtime
// and drive C: all under one scratch folder, so that nothing reaches the user's own.
#pragma once
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace scratch {

// Points the XDG directories and drive C: into subfolders of scratch, made here; as root Qt WebEngine runs only
// without its sandbox.
void UseScratchDirectories(const QTemporaryDir& scratch);

// For the program started as a process of its own: this process's environment with the program's data, runtime
// directory and drive C: in subfolders of scratch, made here, and its message boxes answered into boxes.txt there.
QProcessEnvironment ChildEnvironment(const QTemporaryDir& scratch);

}  // namespace scratch
