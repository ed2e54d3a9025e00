// The password's place in the desktop's keyring: one entry per user name, under the program's name. Every
// call waits for the keyring a limited time; a problem with it is said once per run, on one line, naming no
// value.
#pragma once
#include <chrono>
#include <string>

namespace account {

// Long enough for the desktop's unlock prompt to be answered; a keyring that stops answering delays no more.
inline constexpr std::chrono::milliseconds kKeyringTimeLimit{20000};

// The password the keyring keeps for userName; empty when it keeps none or cannot be reached.
std::string KeyringPassword(const std::string& userName);

// Makes the keyring hold password for userName: an empty password removes the entry, since a missing entry
// reads as an empty password. False when the keyring could not be changed.
bool KeepInKeyring(const std::string& userName, const std::string& password);

// Removes userName's entry; a keyring that cannot be reached keeps it.
void RemoveFromKeyring(const std::string& userName);

}  // namespace account
