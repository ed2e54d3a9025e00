// A window procedure for tests that stands for the one a window had before the program's layers: it records every
// message that reaches it, passes it on to the procedure it replaced, and answers with a value of its own, so a
// test can see that a layer passed a message on unchanged and gave its result back.
#pragma once
#include <vector>

#include "platform/form.h"
#include "platform/win32.h"

namespace recorder {

struct Seen {
    platform::HWND hwnd;
    platform::UINT msg;
    platform::WPARAM wParam;
    platform::LPARAM lParam;
    bool operator==(const Seen&) const = default;
};

constexpr platform::LRESULT kResult = -7654321;

// The recording procedure itself.
platform::LRESULT Record(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam);
// What reached it, in order.
std::vector<Seen>& SeenMessages();
// Makes the recording procedure the head of hwnd's chain; install it before the layers go over it.
void InstallBeneath(platform::HWND hwnd);

// A form with nothing on it, whose own procedure is the layer's default one.
class PlainForm : public platform::Form {
public:
    PlainForm() : platform::Form(platform::FormOptions{}) {}
};

}  // namespace recorder
