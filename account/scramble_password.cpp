/*
 * Wraps ScrambledText so that a platform::Error becomes a message box and an empty result; other
 * exceptions pass through to the caller.
 */
#include "account/scramble_password.h"

#include "account/scrambled_text.h"
#include "platform/error.h"
#include "platform/msgbox.h"

namespace account {

std::string ScramblePassword(const std::string& text) {
    try {
        return ScrambledText(text);
    } catch (const platform::Error& error) {
        platform::MsgBox(std::to_string(error.Number()) + "\\" + error.Description());
        return {};
    }
}

}  // namespace account
