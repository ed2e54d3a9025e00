// Keystroke synthesis: keys delivered to this program's focused widget.
#pragma once
#include <string_view>

namespace platform {

enum class KeyText { Notation, Literal };
// Posts the keys to this program's focused widget and returns at once; they take effect, in the order
// sent and after anything posted before them, when events are next processed.
void SendKeys(std::string_view text, KeyText how = KeyText::Notation);

}  // namespace platform
