// The desktop's store of secrets: the keyring (the Secret Service on Linux, the Credential Manager on Windows,
// the Keychain on macOS). Entries are kept under the program's name, the one given to Application, and a key.
#pragma once
#include <chrono>
#include <memory>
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

// One call to the store, from its start to the store's answer; copies share it. The store takes the time it
// takes (an unlock it needs is the desktop's own prompt): the caller decides how long to wait, and a caller
// that stops waiting drops its copy. A call the store leaves unanswered stays pending: until it ends, later
// calls are answered TimedOut at once rather than queue behind it.
class SecretCall {
public:
    // Whether the store has answered; a call that could not start is answered at once.
    bool Answered() const;
    // The answer once Answered(); before, TimedOut.
    SecretRead Result() const;
    // Whether the call waits on a prompt of the store's own: the store, still answering, has its keyring
    // locked or not yet made, or a prompt of the desktop is up. Looked up on the bus while asked, now and then;
    // false once the store stops answering that look, and on a desktop that cannot tell.
    bool AwaitsPrompt() const;
    // Waits until the store answers or timeLimit passes; meanwhile windows paint and timers run, but no input
    // reaches them. Returns Answered().
    bool Wait(std::chrono::milliseconds timeLimit) const;

    struct State;  // layer-internal
    explicit SecretCall(std::shared_ptr<State> state) : state_(std::move(state)) {}

private:
    std::shared_ptr<State> state_;
};

SecretCall StartReadSecret(const std::string& key);
SecretCall StartWriteSecret(const std::string& key, const std::string& secret);
// Removing an entry that does not exist is Ok.
SecretCall StartDeleteSecret(const std::string& key);

// The same, each waiting at most timeLimit (SecretCall::Wait): TimedOut when the store did not answer by then.
SecretRead ReadSecret(const std::string& key, std::chrono::milliseconds timeLimit);
SecretStatus WriteSecret(const std::string& key, const std::string& secret, std::chrono::milliseconds timeLimit);
SecretStatus DeleteSecret(const std::string& key, std::chrono::milliseconds timeLimit);

}  // namespace platform
