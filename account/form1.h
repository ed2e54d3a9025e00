// Form1: the account settings dialog.
#pragma once
#include "account/travel_date.h"
#include "platform/form.h"

namespace account {

// Combo3's entries in order: no date, then today and each day after it up to the last on sale, then a fixed day.
inline constexpr int kDateChoiceNone = 0;
inline constexpr int kDateChoiceFixed = kSaleDays + 2;
// Pure: the travel date an entry of Combo3 stands for, the picker's day for the fixed one; and back.
TravelDate DateOfChoice(int index, const CalendarDate& picked);
int ChoiceOfDate(const TravelDate& date);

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
    // The travel date and the press of 查询, below the route.
    platform::Label Label5;
    platform::ComboBox Combo3;     // 不填, 今天, 明天, 后天, 3 天后 … 14 天后, 指定日期
    platform::DTPicker DTPicker1;  // the day: chosen here it is 指定日期; for the others it shows their day
    platform::CheckBox Check2;     // 填写后查询
    platform::Label Label6;        // visible only when the keyring could not give the password

    // Fills the fields from the account file by the reading rule; a line the reading does not reach leaves
    // its field as it was. An empty line 2 is the keyring's entry for the user name, read once the file is closed.
    void LoadSettingsIntoDialog();

    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void DTPicker1_Change();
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
