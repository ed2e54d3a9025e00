// Layer-internal: whether a call to the Secret Service waits on a prompt of the store's own, looked up on the
// session bus. A store that never answers and one whose unlock prompt waits for the user look alike from the
// call itself; the store's own state tells them apart.
#pragma once
#include <memory>

namespace platform {

class SecretPromptLook {
public:
    SecretPromptLook();
    ~SecretPromptLook();
    SecretPromptLook(const SecretPromptLook&) = delete;
    SecretPromptLook& operator=(const SecretPromptLook&) = delete;

    // The verdict of the last look the store answered, while it keeps answering: true when its default keyring
    // is locked (an unlock prompt is due) or missing (a new keyring's password is asked), or when the desktop's
    // prompter is up. Starts a new look now and then; never waits.
    bool PromptDue();

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace platform
