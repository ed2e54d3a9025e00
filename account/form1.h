// Form1: the account settings dialog.
#pragma once

namespace account {

// Loads the dialog, fills it from the account file and shows it modally; returns when it is closed.
void ShowSettingsDialog();

}  // namespace account
