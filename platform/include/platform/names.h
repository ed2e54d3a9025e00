// The names that both sides of the layer must agree on: the program finds the browser's windows and answers its
// prompts by these, exactly as the layer registers and shows them.
#pragma once

namespace platform::names {

// The browser control's child windows, outermost first.
inline constexpr const char* kShellEmbedding = "Shell Embedding";
inline constexpr const char* kShellDocObjectView = "Shell DocObject View";
inline constexpr const char* kInternetExplorerServer = "Internet Explorer_Server";

// The browser's security prompts, by title, and the button that says yes.
inline constexpr const char* kSecurityInformationTitle = "安全信息";  // leaving a secure page
inline constexpr const char* kSecurityAlertTitle = "安全警报";        // a certificate not to be trusted
inline constexpr const char* kYesButton = "是(&Y)";

}  // namespace platform::names
