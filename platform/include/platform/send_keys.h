// Keystroke synthesis: keys delivered to this program's focused widget.
#pragma once
#include <memory>
#include <string_view>

#include "platform/win32.h"

namespace platform {

// Notation: the keystroke notation ("{Tab}", "{DOWN 2}"); Literal: every character typed as itself.
enum class KeyText { Notation, Literal };
// Posts the keys to this program's focused widget and returns at once; they take effect, in the order
// sent and after anything posted before them, when events are next processed.
void SendKeys(std::string_view text, KeyText how = KeyText::Notation);

// Keys meant for one window only. At its turn each key goes to that window's widget when it holds the focus
// then; when anything else does, the key is dropped, and so is every later key sent through the same channel.
class KeyChannel {
public:
    explicit KeyChannel(HWND window);
    void Send(std::string_view text, KeyText how = KeyText::Notation);
    // A key found the focus elsewhere at its turn.
    bool Broken() const;
    // Key presses (each with its release) sent through the channel so far; characters beyond the BMP, which go
    // as an input method's commit, are not among them.
    long Keys() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace platform
