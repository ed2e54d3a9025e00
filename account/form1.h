// Form1: the account settings dialog.
#pragma once
#include "platform/form.h"

namespace account {

class Form1 : public platform::Form {
public:
    Form1();

    // Controls, declared in tab order (Qt's focus chain follows creation). Where two overlap, the later one lies
    // in front: each station list lies behind the text field that covers all of it but its drop-down button.
    platform::Label Label1;
    platform::Label Label2;
    platform::Label Label3;
    platform::Label Label4;
    platform::TextBox Text1;
    platform::TextBox Text2;
    platform::CommandButton Command1;
    platform::ComboBox Combo1;
    platform::TextBox Text3;
    platform::ComboBox Combo2;
    platform::TextBox Text4;
    platform::CheckBox Check1;  // never visible: carries the query mode through the dialog
    platform::Label Label5;     // visible only when the keyring could not give the password

    // Fills the fields from the account file by the reading rule; a line the reading does not reach leaves
    // its field as it was. An empty line 2 is the keyring's entry for the user name, read once the file is closed.
    void LoadSettingsIntoDialog();

    void Combo1_Click();
    void Combo2_Click();
    void Command1_Click();

protected:
    void Form_Load() override;

private:
    // The keyring could not give the password: an OK with the password box left empty keeps its entry.
    bool keyringUnread_ = false;
};

// Loads the dialog, fills it from the account file and shows it modally; returns when it is closed.
void ShowSettingsDialog();

}  // namespace account
