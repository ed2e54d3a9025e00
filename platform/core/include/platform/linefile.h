// Line files on numbered channels, and Windows paths mapped to the directory that stands for drive C:.
#pragma once
#include <string>

namespace platform {

// "C:\name" (any case of the drive letter, "\" or "/") → a path under $ZANTORO_DRIVE_C, default
// $XDG_DATA_HOME/zantoro/drive_c. Another drive, a relative path or one that leaves the directory raises Error.
std::string ResolveWindowsPath(const std::string& windowsPath);

// Every call raises platform::Error on failure.
enum class FileMode { Output, Input };
// Input reads a regular file of at most 1 MiB at once; anything else (a FIFO, a device, a bigger file) raises.
// Output writes a new file beside the old one (readable and writable by the user only); CloseFile puts it in
// place of the old one in one step, so a failure at any point leaves the old file as it was. It replaces only
// a regular file, or the regular file a link points to; a device, a FIFO or a link to one raises.
void OpenFile(const std::string& windowsPath, FileMode mode, int channel);
// Writes text (already in the file's code page) and CR LF.
void PrintLine(int channel, const std::string& bytes);
// Reads the next line's bytes: a line ends at CR, an LF right after that CR belongs to the line end,
// an LF anywhere else is text, the last line needs no end.
std::string LineInput(int channel);
bool Eof(int channel);
// Input: closes. Output: replaces the old file with what was written; raises Error (and keeps the old file)
// when that fails. Closing a free channel does nothing.
void CloseFile(int channel);
// Output: drops what was written and keeps the old file. Any mode: frees the channel. Never raises.
void AbandonFile(int channel);

// Pure line rule over a byte buffer, for tests and the reader: the line starting at pos, and the new pos.
std::string ReadLineAt(const std::string& bytes, std::size_t& pos);

}  // namespace platform
