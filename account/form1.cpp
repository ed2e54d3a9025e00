#include "account/form1.h"

#include "account/account_file.h"
#include "account/account_text.h"
#include "account/keyring_password.h"
#include "account/local_today.h"
#include "account/station_list.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "resources/program_icon.h"

namespace account {

namespace {

platform::FormOptions Form1Options() {
    platform::FormOptions o;
    o.className = "Form1";
    o.caption = "用户名/密码设置";
    o.clientWidth = 5610;
    o.clientHeight = 4065;
    o.border = platform::BorderStyle::FixedSingle;
    o.minButton = false;
    o.maxButton = false;
    o.icon = ProgramIcon();
    o.ownedDialog = true;  // the opener's: kept with it and centred on it
    return o;
}

// Each list gets its own copy of the stations, in stored order, every entry with item data 0.
void FillStations(platform::ComboBox& list) {
    const std::vector<std::string>& stations = StationList();
    for (std::size_t i = 0; i < stations.size(); ++i) {
        list.AddItem(stations[i]);
        list.SetItemData(static_cast<int>(i), 0);
    }
}

std::string ChoiceText(int index) {
    switch (index) {
    case kDateChoiceNone: return "不填";
    case 1: return "今天";
    case 2: return "明天";
    case 3: return "后天";
    case kDateChoiceFixed: return "指定日期";
    default: return std::to_string(index - 1) + " 天后";
    }
}

platform::PickerDate ToPicker(const CalendarDate& d) { return {d.year, d.month, d.day}; }
CalendarDate FromPicker(const platform::PickerDate& d) { return {d.year, d.month, d.day}; }

}  // namespace

TravelDate DateOfChoice(int index, const CalendarDate& picked) {
    if (index == kDateChoiceFixed) return {TravelDate::Kind::Fixed, 0, picked};
    if (index > kDateChoiceNone && index < kDateChoiceFixed) return {TravelDate::Kind::DaysAhead, index - 1, {}};
    return {};
}

int ChoiceOfDate(const TravelDate& date) {
    switch (date.kind) {
    case TravelDate::Kind::DaysAhead: return date.daysAhead + 1;
    case TravelDate::Kind::Fixed: return kDateChoiceFixed;
    case TravelDate::Kind::None: break;
    }
    return kDateChoiceNone;
}

Form1::Form1()
    : platform::Form(Form1Options()),
      Label1(*this, {720, 540, 615, 255}, "用户名"),
      Label2(*this, {720, 1020, 615, 255}, "密码"),
      Label3(*this, {960, 1965, 615, 255}, "始发："),
      Label4(*this, {960, 2325, 615, 255}, "终点："),
      Text1(*this, {1440, 480, 3255, 375}),
      Text2(*this, {1440, 960, 3255, 375}),
      Command1(*this, {3480, 3120, 1215, 495}, "确定"),
      Combo1(*this, {1560, 1935, 3135, 300}),
      Text3(*this, {1560, 1935, 2865, 300}),
      Combo2(*this, {1560, 2295, 3135, 300}),
      Text4(*this, {1560, 2295, 2865, 300}),
      Check1(*this, {1560, 3240, 1575, 375}, "是否通用查询?"),
      Label5(*this, {480, 2685, 1035, 255}, "出发日期："),
      Combo3(*this, {1560, 2655, 1335, 300}, platform::ComboStyle::DropDownList),
      DTPicker1(*this, {2955, 2655, 1740, 300}),
      Check2(*this, {1560, 3210, 1800, 300}, "填写后查询"),  // on the OK button's middle line
      Label6(*this, {720, 1440, 4800, 255}, "未能读取钥匙环，密码框留空时保留原密码。") {
    Label6.SetForeColor({192, 0, 0});
    Label6.SetVisible(false);
    Text2.SetPasswordChar('*');
    Text2.SetImeOff();
    FillStations(Combo1);
    FillStations(Combo2);
    Check1.SetValue(1);
    Check1.SetVisible(false);
    for (int i = kDateChoiceNone; i <= kDateChoiceFixed; ++i) Combo3.AddItem(ChoiceText(i));
    Combo1.Click = [this] { Combo1_Click(); };
    Combo2.Click = [this] { Combo2_Click(); };
    Combo3.Click = [this] { Combo3_Click(); };
    DTPicker1.Change = [this] { DTPicker1_Change(); };
    Command1.Click = [this] { Command1_Click(); };
}

void Form1::Form_Load() {
    Text3.SetText("");
    Text4.SetText("");
    DTPicker1.SetValue(ToPicker(LocalToday()));
    Combo3.SetListIndex(kDateChoiceNone);
    Check2.SetValue(0);
    LoadSettingsIntoDialog();
}

void Form1::LoadSettingsIntoDialog() {
    bool inKeyring = false;
    ReadAccountFile({
        [this](const std::string& line) { Text1.SetText(line); },
        [&](const std::optional<std::string>& password) {
            Text2.SetText(password.value_or(""));
            inKeyring = !password;
        },
        [this](const std::string& line) { Text3.SetText(line); },
        [this](const std::string& line) { Text4.SetText(line); },
        [this](QueryMode mode) {
            if (mode.value < 0 || mode.value > 2) return false;  // the holder takes only 0, 1 and 2
            Check1.SetValue(mode.value);
            return true;
        },
        [this](const TravelDate& date) {
            if (date.kind == TravelDate::Kind::Fixed) DTPicker1.SetValue(ToPicker(date.fixed));
            Combo3.SetListIndex(ChoiceOfDate(date));
        },
        [this](bool press) { Check2.SetValue(press ? 1 : 0); },
    });
    keyringUnread_ = false;
    if (inKeyring && !Text1.Text().empty()) {
        const KeyringRead read = KeyringPassword(Text1.Text());
        if (!IsLoaded()) return;  // the wait lets the exit run
        Text2.SetText(read.password);
        keyringUnread_ = read.outcome == KeyringRead::Outcome::Unreadable;
    }
    Label6.SetVisible(keyringUnread_);
}

void Form1::Combo1_Click() { Text3.SetText(Combo1.Text()); }

void Form1::Combo2_Click() { Text4.SetText(Combo2.Text()); }

// A day counted from today shows in the picker as the day it is today.
void Form1::Combo3_Click() {
    const TravelDate date = DateOfChoice(Combo3.ListIndex(), FromPicker(DTPicker1.Value()));
    if (date.kind == TravelDate::Kind::DaysAhead) DTPicker1.SetValue(ToPicker(AddDays(LocalToday(), date.daysAhead)));
}

// A day chosen on the calendar is that day, whatever the list said.
void Form1::DTPicker1_Change() { Combo3.SetListIndex(kDateChoiceFixed); }

void Form1::Command1_Click() {
    const Route route{Text3.Text(), Text4.Text(), DateOfChoice(Combo3.ListIndex(), FromPicker(DTPicker1.Value())),
                      Check2.Value() == 1};
    // A password unread from the keyring is not an empty one: unless a new one was typed, the entry stays.
    const PasswordSource source =
        keyringUnread_ && TrimSpaces(Text2.Text()).empty() ? PasswordSource::KeyringUnread : PasswordSource::Given;
    const SaveResult result = SaveAccount({Text1.Text(), Text2.Text()}, route, QueryMode{Check1.Value()}, source);
    if (!IsLoaded()) return;  // the exit ran while the keyring was waited for
    if (!result.ok) {
        platform::MsgBox(result.error);
        return;
    }
    platform::MsgBox("设置成功！");
    platform::Unload(*this);
}

void ShowSettingsDialog() { platform::Load<Form1>().Show(true); }

}  // namespace account
