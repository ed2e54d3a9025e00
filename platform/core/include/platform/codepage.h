// Code page 936 (GBK) text: conversion from and to UTF-8, and a character's ANSI code.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// UTF-8 → code page 936 bytes; a character GBK cannot write becomes "?".
std::string ToAnsi(std::string_view utf8);
// Code page 936 bytes → UTF-8; an invalid sequence becomes U+FFFD.
std::string FromAnsi(std::string_view ansi);
// The code of one character (a UTF-16 unit) in code page 936 as a signed 16-bit number: one byte gives 0..255,
// two bytes lead × 256 + trail read as signed (B0 A1 → -20319); a character GBK cannot write gives 63 ("?").
std::int16_t AnsiCode(char16_t character);
// The character whose code page 936 code is code (negative: a double-byte character), as UTF-8;
// a code that names no character gives U+FFFD.
std::string AnsiChar(std::int16_t code);

// UTF-8 ↔ UTF-16, for code that counts or walks characters as the program's strings do. Every character is
// kept, a leading U+FEFF or U+FFFE included: neither is read as a byte-order mark.
std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);

}  // namespace platform
