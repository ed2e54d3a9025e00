// The desktop's store of secrets: the keyring (the Secret Service on Linux, the Credential Manager on Windows,
// the Keychain on macOS). Entries are kept under the program's name, the one given to Application, and a key.
#pragma once
#include <chrono>
#include <string>

namespace platform {

enum class SecretStatus {
    Ok,
    NotFound,     // the store answered: no entry under that key
    Unavailable,  // no store: no session bus, or nothing on it that keeps secrets
    Denied,       // the store is locked and the unlock was declined, or it refused access
    TimedOut,     // no answer within the time limit, or an earlier call still waits for its answer
    Failed,       // the store answered with another error
};

struct SecretRead {
    SecretStatus status = SecretStatus::Failed;
    std::string secret;  // when status is Ok
};

// Each call waits for the store at most timeLimit. Meanwhile the windows keep painting and timers run, but no
// input reaches them; an unlock the store needs is the desktop's own prompt. A call the store leaves unanswered
// stays pending: until it ends, later calls give TimedOut at once rather than queue behind it.
SecretRead ReadSecret(const std::string& key, std::chrono::milliseconds timeLimit);
SecretStatus WriteSecret(const std::string& key, const std::string& secret, std::chrono::milliseconds timeLimit);
// Removing an entry that does not exist is Ok.
SecretStatus DeleteSecret(const std::string& key, std::chrono::milliseconds timeLimit);

}  // namespace platform
