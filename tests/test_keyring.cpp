// The password in the desktop's keyring: a real gnome-keyring-daemon in a D-Bus session of the test's own
// (keyring_session.sh), looked into with secret-tool as any other program of the desktop would. One suite per
// run, each in its own session: a working keyring, a locked one (twice: nothing unlocks it again), one that stops
// answering, one whose unlock prompt shows on a desktop, and no bus at all.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "account/account_file.h"
#include "account/account_values.h"
#include "account/form1.h"
#include "account/form2.h"
#include "account/keyring_password.h"
#include "account/scramble_password.h"
#include "app/fixed_settings.h"
#include "app/form10.h"
#include "platform/codepage.h"
#include "platform/forms.h"
#include "platform/secret_store.h"
#include "platform/testing/message_boxes.h"
#include "platform/testing/ticks.h"
#include "platform/testing/trace.h"
#include "platform/testing/widgets.h"
#include "tests/support/account_probe.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/program_site.h"
#include "tests/support/wait_until.h"

namespace fs = std::filesystem;
using account::AccountValues;
using account::Values;
using accountprobe::FileBytes;
using accountprobe::FilePath;
using accountprobe::WriteFile;
using namespace std::chrono_literals;

namespace {

// The program's name, under which the keyring keeps its entries (the test main names the program so too).
constexpr const char* kService = "zantoro";

struct ToolRun {
    int exitCode = -1;
    std::string out;
};
ToolRun SecretTool(const QStringList& args, const std::string& input = {}) {
    QProcess tool;
    tool.start("secret-tool", args);
    tool.write(input.data(), static_cast<qint64>(input.size()));
    tool.closeWriteChannel();
    if (!tool.waitForFinished(20000)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            tool.readAllStandardOutput().toStdString()};
}

// What the keyring holds for a user name, read past the program.
std::optional<std::string> KeyringEntry(const std::string& user) {
    const ToolRun run = SecretTool({"lookup", "user", QString::fromStdString(user), "server", kService});
    if (run.exitCode != 0) return std::nullopt;
    return run.out;
}
void PutEntry(const std::string& user, const std::string& password) {
    const ToolRun run = SecretTool(
        {"store", "--label=zantoro", "user", QString::fromStdString(user), "server", kService, "type", "plaintext"},
        password);
    ASSERT_EQ(run.exitCode, 0);
}
void ClearEntries() { SecretTool({"clear", "server", kService}); }

// Line 2 as it stands on a file for a password.
std::string Scrambled(const std::string& password) { return platform::ToAnsi(account::ScramblePassword(password)); }
std::string FileOf(const std::string& user, const std::string& line2) {
    return platform::ToAnsi(user) + "\r\n" + line2 + "\r\nfrom\r\nto\r\n 1 \r\n\r\n0\r\n";
}

void Click(const platform::Control& control) {
    QWidget* widget = platform::seams::WidgetOf(control.hWnd());
    const QPointF centre = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

template <class F>
F* Loaded() {
    for (platform::Form* form : platform::Forms())
        if (auto* found = dynamic_cast<F*>(form)) return found;
    return nullptr;
}
account::Form1* OpenDialog() { return Loaded<account::Form1>(); }
account::Form2* KeyringWait() { return Loaded<account::Form2>(); }
bool IsActiveModal(const platform::Form& form) {
    return QApplication::activeModalWidget() == platform::seams::WidgetOf(form.hWnd());
}

// Counts the events of one type that reach a widget.
class EventCount : public QObject {
public:
    EventCount(QWidget* widget, QEvent::Type type) : type_(type) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_) ++count;
        return false;
    }
    int count = 0;

private:
    QEvent::Type type_;
};

// The daemon that keyring_session.sh started.
pid_t KeyringDaemon() {
    const char* pidText = std::getenv("ZANTORO_TEST_KEYRING_PID");
    return pidText ? static_cast<pid_t>(std::atoi(pidText)) : 0;
}

// Whether the keyring holds an entry for user, locked or not: asked without unlocking anything.
bool EntryExists(const std::string& user) {
    QProcess search;
    search.start("dbus-send",
                 {"--session", "--print-reply", "--dest=org.freedesktop.secrets", "/org/freedesktop/secrets",
                  "org.freedesktop.Secret.Service.SearchItems",
                  QString("dict:string:string:user,%1,server,%2").arg(QString::fromStdString(user), kService)});
    if (!search.waitForFinished(20000) || search.exitCode() != 0) return false;
    return search.readAllStandardOutput().contains("object path \"/org/freedesktop/secrets/collection/");
}

void LockKeyring() {
    QProcess lock;
    lock.start("dbus-send",
               {"--session", "--print-reply", "--dest=org.freedesktop.secrets", "/org/freedesktop/secrets",
                "org.freedesktop.Secret.Service.Lock", "array:objpath:/org/freedesktop/secrets/collection/login"});
    ASSERT_TRUE(lock.waitForFinished(20000));
    ASSERT_EQ(lock.exitCode(), 0) << lock.readAllStandardError().toStdString();
}

// What the program said on the terminal, as lines; the offscreen platform's warnings are not the program's.
std::vector<std::string> ProgramLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    std::erase_if(lines, [](const std::string& line) { return line == "This plugin does not support raise()"; });
    return lines;
}

// One line about the keyring, naming none of the values.
void ExpectSaidOnceWithoutValues(const std::string& err, const std::vector<std::string>& values) {
    const std::vector<std::string> lines = ProgramLines(err);
    ASSERT_EQ(lines.size(), 1u) << err;
    EXPECT_EQ(lines[0].rfind("zantoro: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("keyring"), std::string::npos) << lines[0];
    for (const std::string& value : values) EXPECT_EQ(lines[0].find(value), std::string::npos) << value;
}

// Where the file goes on its own. The scrambled line and its unscrambling are the older files' form.
void ExpectFileRoute(const std::string& user, const std::string& password) {
    EXPECT_EQ(FileBytes(), FileOf(user, Scrambled(password)));
    Values() = {};
    account::LoadAccount();
    EXPECT_EQ(Values(), (AccountValues{{user, password}, {"from", "to"}, {1}}));
}

// The settings dialog as the program opens it, with every message box answered and recorded.
class WithMessageBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(FilePath());
        Values() = {};
        platform::seams::SetMessageBoxHook([this](const platform::MessageBoxCall& call) {
            prompts.push_back(call.prompt);
            return platform::vbOK;
        });
    }
    void TearDown() override {
        platform::seams::SetMessageBoxHook({});
        fs::remove_all(FilePath());
    }

    // Runs script inside the dialog's modal loop, once the dialog has loaded (its keyring read lets timers run)
    // and shows; a dialog the script left open is closed afterwards. beforeDialog, when given, runs once while
    // the dialog loads and the wait for the keyring shows.
    void WithDialog(const std::function<void(account::Form1&)>& script,
                    const std::function<void(account::Form2&)>& beforeDialog = {}) {
        bool waited = !beforeDialog;
        std::function<void()> once = [&] {
            if (!waited && KeyringWait() && IsActiveModal(*KeyringWait())) {
                waited = true;
                beforeDialog(*KeyringWait());
            }
            account::Form1* dialog = OpenDialog();
            if (!dialog || !IsActiveModal(*dialog)) {
                QTimer::singleShot(10, once);
                return;
            }
            script(*dialog);
            if (account::Form1* still = OpenDialog()) platform::Unload(*still);
        };
        QTimer::singleShot(0, once);
        account::ShowSettingsDialog();
        for (int i = 0; i < 3; ++i) probe::ProcessEventsOnce();
        EXPECT_TRUE(waited) << "no wait for the keyring showed";
    }

    // Where there is no keyring to be had: the dialog's OK and a second save keep the password in the file, the
    // success box as ever, and a file that leaves the password to the keyring loads with none. Returns what the
    // program said on the terminal meanwhile.
    std::string SavedAndLoadedWithoutTheKeyring(const std::string& user, const std::string& password) {
        testing::internal::CaptureStderr();
        WithDialog([&](account::Form1& f) {
            f.Text1.SetText(user);
            f.Text2.SetText(password + "-1");
            f.Text3.SetText("from");
            f.Text4.SetText("to");
            Click(f.Command1);
        });
        EXPECT_EQ(prompts, std::vector<std::string>{"设置成功！"});
        ExpectFileRoute(user, password + "-1");
        EXPECT_TRUE(account::SaveAccount({user, password + "-2"}, {"from", "to"}, {1}).ok);
        ExpectFileRoute(user, password + "-2");
        WriteFile(FileOf(user, ""));
        account::LoadAccount();
        EXPECT_EQ(Values(), (AccountValues{{user, ""}, {"from", "to"}, {1}}));
        return testing::internal::GetCapturedStderr();
    }

    std::vector<std::string> prompts;
};

// The keyring suites need the session keyring_session.sh makes; run alone they fail, saying so.
class Keyring : public WithMessageBoxes {
protected:
    void SetUp() override {
        ASSERT_STREQ(std::getenv("ZANTORO_TEST_BUS"), "own") << "run under dbus-run-session and keyring_session.sh";
        WithMessageBoxes::SetUp();
        ClearEntries();
    }
    void TearDown() override {
        ClearEntries();
        WithMessageBoxes::TearDown();
    }
};
using LockedKeyring = Keyring;
using LockedAtStart = Keyring;     // a session of its own: nothing here unlocks the keyring once it is locked
using KeyringPrompt = Keyring;     // on a desktop of its own (under_x.sh), where gcr's prompter can show
using NewKeyringPrompt = Keyring;  // the same, and a daemon with no keyring yet (keyring_session.sh --no-keyring)
using UnansweredKeyring = Keyring;
using NoSessionBus = WithMessageBoxes;
using NoKeyringOnTheBus = WithMessageBoxes;

}  // namespace

TEST_F(Keyring, SavingPutsThePasswordInTheKeyringAndLeavesLine2Empty) {
    testing::internal::CaptureStderr();
    ASSERT_TRUE(account::SaveAccount({" 用户甲 ", "  pass word "}, {"from", "to"}, {1}).ok);
    const AccountValues saved{{"用户甲", "pass word"}, {"from", "to"}, {1}};
    EXPECT_EQ(Values(), saved);
    EXPECT_EQ(FileBytes(), FileOf("用户甲", ""));
    EXPECT_EQ(KeyringEntry("用户甲"), "pass word");

    Values() = {};
    account::LoadAccount();
    EXPECT_EQ(account::ValuesWithPassword(), saved);

    // The dialog fills its password field from the keyring too, and its OK keeps the success box.
    WithDialog([](account::Form1& f) {
        EXPECT_EQ(f.Text1.Text(), "用户甲");
        EXPECT_EQ(f.Text2.Text(), "pass word");
        f.Text2.SetText("changed pw");
        Click(f.Command1);
    });
    EXPECT_EQ(prompts, std::vector<std::string>{"设置成功！"});
    EXPECT_EQ(KeyringEntry("用户甲"), "changed pw");
    EXPECT_EQ(FileBytes(), FileOf("用户甲", ""));
    EXPECT_TRUE(ProgramLines(testing::internal::GetCapturedStderr()).empty());  // a working keyring goes unmentioned
}

// The file is read at start; the keyring only when the password is needed, at the login fill's press.
TEST_F(Keyring, AnEmptyLine2IsTheKeyringsEntryForTheUserNameReadAtThePress) {
    const struct {
        const char* what;
        std::string line2;
        std::vector<std::pair<std::string, std::string>> entries;
        std::string password;
    } cases[] = {
        {"the user's entry", "", {{"u", "from keyring"}, {"other", "not this"}}, "from keyring"},
        {"no entry: an empty password", "", {{"other", "not this"}}, ""},
        {"a scrambled line wins over the keyring", Scrambled("from file"), {{"u", "from keyring"}}, "from file"},
    };
    for (const auto& c : cases) {
        ClearEntries();
        for (const auto& [user, password] : c.entries) PutEntry(user, password);
        WriteFile(FileOf("u", c.line2));
        Values() = {{"old", "old pw"}, {"", ""}, {0}};
        account::LoadAccount();
        EXPECT_EQ(Values().credentials.UserPassword, c.line2.empty() ? "" : c.password) << c.what;
        EXPECT_EQ(account::ValuesWithPassword(), (AccountValues{{"u", c.password}, {"from", "to"}, {1}})) << c.what;
    }
}

TEST_F(Keyring, AnOlderFilesPasswordMovesIntoTheKeyringAtTheNextOk) {
    WriteFile(FileOf("u", Scrambled("old pw")));
    account::LoadAccount();
    EXPECT_EQ(Values().credentials.UserPassword, "old pw");
    WithDialog([](account::Form1& f) {
        EXPECT_EQ(f.Text2.Text(), "old pw");
        Click(f.Command1);
    });
    EXPECT_EQ(prompts, std::vector<std::string>{"设置成功！"});
    EXPECT_EQ(FileBytes(), FileOf("u", ""));
    EXPECT_EQ(KeyringEntry("u"), "old pw");
    Values() = {};
    account::LoadAccount();
    EXPECT_EQ(account::ValuesWithPassword(), (AccountValues{{"u", "old pw"}, {"from", "to"}, {1}}));
}

TEST_F(Keyring, ARenamedUserTakesTheEntryAlongAndAnEmptyPasswordLeavesNone) {
    ASSERT_TRUE(account::SaveAccount({"alice", "pw 1"}, {"from", "to"}, {1}).ok);
    EXPECT_EQ(KeyringEntry("alice"), "pw 1");
    ASSERT_TRUE(account::SaveAccount({"bob", "pw 2"}, {"from", "to"}, {1}).ok);
    EXPECT_EQ(KeyringEntry("alice"), std::nullopt);
    EXPECT_EQ(KeyringEntry("bob"), "pw 2");

    ASSERT_TRUE(account::SaveAccount({"bob", "  "}, {"from", "to"}, {1}).ok);
    EXPECT_EQ(KeyringEntry("bob"), std::nullopt);
    EXPECT_EQ(FileBytes(), FileOf("bob", ""));
    Values() = {};
    account::LoadAccount();
    EXPECT_EQ(account::ValuesWithPassword(), (AccountValues{{"bob", ""}, {"from", "to"}, {1}}));
}

// Written as "?", either name would be "u?x1" on line 1 and in the keyring, each overwriting the other's password.
TEST_F(Keyring, AUserNameCodePage936CannotWriteIsRefusedAtOkAndNothingIsSaved) {
    ASSERT_TRUE(account::SaveAccount({"bob", "pw"}, {"from", "to"}, {1}).ok);
    const std::string before = FileBytes();
    const AccountValues valuesBefore = Values();
    for (const std::string name : {"u😀x1", "u🐍x1"}) {
        WithDialog([&](account::Form1& f) {
            f.Text1.SetText(name);
            f.Text2.SetText("new pw");
            Click(f.Command1);
            EXPECT_EQ(OpenDialog(), &f) << "the dialog stays open";
        });
        ASSERT_EQ(prompts.size(), 1u) << name;
        EXPECT_NE(prompts[0].find("用户名"), std::string::npos) << prompts[0];
        EXPECT_NE(prompts[0].find(name.substr(1, 4)), std::string::npos) << prompts[0];  // the character itself
        prompts.clear();
        EXPECT_EQ(FileBytes(), before) << name;
        EXPECT_EQ(Values(), valuesBefore) << name;
        EXPECT_EQ(KeyringEntry("u?x1"), std::nullopt) << name;
        EXPECT_EQ(KeyringEntry(name), std::nullopt) << name;
        EXPECT_EQ(KeyringEntry("bob"), "pw") << name;
    }
}

// Root ignores permissions but not the file-size limit: a write past it fails with EFBIG.
TEST_F(Keyring, AFailedSavePutsTheKeyringBackAsTheOldFileHadIt) {
    ASSERT_TRUE(account::SaveAccount({"u", "old pw"}, {"from", "to"}, {1}).ok);
    const std::string before = FileBytes();
    const AccountValues valuesBefore = Values();

    const std::string longStation(4096, 'x');
    const auto [sameName, newName] = [&] {
        const scratch::FileSizeLimit limit(64);
        const account::SaveResult same = account::SaveAccount({"u", "new pw"}, {longStation, "to"}, {1});
        return std::pair{same, account::SaveAccount({"v", "new pw"}, {longStation, "to"}, {1})};
    }();

    EXPECT_FALSE(sameName.ok);
    EXPECT_FALSE(newName.ok);
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(Values(), valuesBefore);
    EXPECT_EQ(KeyringEntry("u"), "old pw");
    EXPECT_EQ(KeyringEntry("v"), std::nullopt);
}

// A locked keyring would prompt at every start: the start-up sequence reads the file where it did, and leaves the
// keyring until the password is needed. Pressed, 填写登陆 asks it; unlocked by nobody, it gives nothing, the dialog
// says so, and its OK keeps the entry.
TEST_F(LockedAtStart, TheStartAsksTheKeyringNothingAndTheDialogsOkKeepsTheEntry) {
    programsite::Site();
    PutEntry("someone", "kept pw");
    LockKeyring();
    WriteFile(FileOf("someone", ""));
    app::Form10& main = platform::Load<app::Form10>();
    main.Show();
    bool waitedAtStart = false;
    platform::seams::StartTrace();
    platform::seams::SetTraceObserver([&](const std::string&) { waitedAtStart = waitedAtStart || KeyringWait(); });
    testing::internal::CaptureStderr();
    platform::seams::Tick(main.Timer4);
    const std::string startErr = testing::internal::GetCapturedStderr();
    platform::seams::SetTraceObserver(nullptr);
    platform::seams::StopTrace();
    EXPECT_FALSE(waitedAtStart);
    EXPECT_EQ(startErr.find("zantoro:"), std::string::npos) << startErr;  // the keyring was not asked
    EXPECT_FALSE(main.Frame1.Visible());                                  // the sequence went on to its end
    EXPECT_EQ(Values(), (AccountValues{{"someone", ""}, {"from", "to"}, {1}}));

    testing::internal::CaptureStderr();
    bool dialogSaidSo = false;
    std::function<void()> atDialog = [&] {
        account::Form1* dialog = OpenDialog();
        if (!dialog || !IsActiveModal(*dialog)) {
            QTimer::singleShot(10, atDialog);
            return;
        }
        dialogSaidSo = dialog->Label6.Visible();
        EXPECT_EQ(dialog->Text1.Text(), "someone");
        EXPECT_EQ(dialog->Text2.Text(), "");
        Click(dialog->Command1);
    };
    QTimer::singleShot(0, atDialog);
    main.Command31_Click();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(dialogSaidSo);
    EXPECT_EQ(prompts, std::vector<std::string>{"设置成功！"});
    EXPECT_NE(err.find("locked"), std::string::npos) << err;
    EXPECT_EQ(FileBytes(), FileOf("someone", ""));
    EXPECT_TRUE(EntryExists("someone"));
    programsite::UnloadEverything();
}

// The desktop's unlock prompt cannot show here (no display), which the keyring takes as declined.
TEST_F(LockedKeyring, TheFileKeepsThePasswordScrambledAndTheProblemIsSaidOnce) {
    PutEntry("locked-user", "keyring-pw");
    LockKeyring();
    const std::string err = SavedAndLoadedWithoutTheKeyring("locked-user", "typed-pw");
    ExpectSaidOnceWithoutValues(err, {"locked-user", "typed-pw", "keyring-pw"});
    EXPECT_NE(err.find("locked"), std::string::npos) << err;
}

// The keyring's daemon stopped (SIGSTOP) stays on the bus and answers nothing.
TEST_F(UnansweredKeyring, EveryCallEndsInItsTimeLimitAndNothingIsLost) {
    const char* pidText = std::getenv("ZANTORO_TEST_KEYRING_PID");
    ASSERT_NE(pidText, nullptr);
    const pid_t daemon = static_cast<pid_t>(std::atoi(pidText));
    ASSERT_EQ(kill(daemon, SIGSTOP), 0);

    bool timerRan = false;
    QTimer::singleShot(50, [&] { timerRan = true; });
    EXPECT_EQ(platform::ReadSecret("someone", 1000ms).status, platform::SecretStatus::TimedOut);
    EXPECT_TRUE(timerRan);  // the program went on while it waited

    // The first call still waits for its answer: a save does not queue behind it and falls back to the file.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(account::SaveAccount({"hung-user", "hung-pw"}, {"from", "to"}, {1}).ok);
    ExpectFileRoute("hung-user", "hung-pw");
    ExpectSaidOnceWithoutValues(testing::internal::GetCapturedStderr(), {"hung-user", "hung-pw"});

    ASSERT_EQ(kill(daemon, SIGCONT), 0);
    // Once the late answer is in, the keyring serves again.
    EXPECT_TRUE(probe::WaitUntil(
        [] { return platform::ReadSecret("someone", 1000ms).status == platform::SecretStatus::NotFound; }, 20000));
    ASSERT_TRUE(account::SaveAccount({"hung-user", "hung-pw"}, {"from", "to"}, {1}).ok);
    EXPECT_EQ(FileBytes(), FileOf("hung-user", ""));
    EXPECT_EQ(KeyringEntry("hung-user"), "hung-pw");
}

// The daemon stopped while the dialog opens: the wait shows in a window of its own while the program goes on, and
// 取消 gives it up. The dialog says the keyring could not be read; once the keyring answers again, OK with the
// password box as it was leaves the entry as it is, and the next start has the password.
TEST_F(UnansweredKeyring, AWaitGivenUpIsNoEmptyPasswordAndTheDialogsOkKeepsTheEntry) {
    programsite::Site();
    PutEntry("u", "kept pw");
    WriteFile(FileOf("u", ""));
    account::LoadAccount();
    app::Form10& main = platform::Load<app::Form10>();
    main.Show();
    QWidget* mainWidget = platform::seams::WidgetOf(main.hWnd());
    const pid_t daemon = KeyringDaemon();
    ASSERT_NE(daemon, 0);
    ASSERT_EQ(kill(daemon, SIGSTOP), 0);

    bool dialogSaidSo = false;
    WithDialog(
        [&](account::Form1& f) {
            dialogSaidSo = f.Label6.Visible();
            EXPECT_EQ(f.Text1.Text(), "u");
            EXPECT_EQ(f.Text2.Text(), "");
            kill(daemon, SIGCONT);
            // The read given up is still out; once its late answer is in, the keyring serves again.
            EXPECT_TRUE(probe::WaitUntil(
                [] { return platform::ReadSecret("nobody", 1000ms).status == platform::SecretStatus::NotFound; },
                30000));
            Click(f.Command1);
        },
        [&](account::Form2& wait) {
            EXPECT_EQ(wait.Label1.Caption(), "正在读取钥匙环…");
            EXPECT_TRUE(wait.Command1.Visible());
            // The program goes on meanwhile: timers run and the main window paints.
            bool timerRan = false;
            QTimer::singleShot(50, [&] { timerRan = true; });
            const EventCount paints(mainWidget, QEvent::Paint);
            mainWidget->update();
            EXPECT_TRUE(probe::WaitUntil([&] { return timerRan && paints.count > 0; }, 5000));
            EXPECT_EQ(KeyringWait(), &wait) << "the wait did not end by itself";
            Click(wait.Command1);
        });
    kill(daemon, SIGCONT);
    EXPECT_TRUE(dialogSaidSo);
    EXPECT_EQ(prompts, std::vector<std::string>{"设置成功！"});
    EXPECT_EQ(KeyringEntry("u"), "kept pw");
    EXPECT_EQ(FileBytes(), FileOf("u", ""));
    Values() = {};
    account::LoadAccount();
    EXPECT_EQ(account::ValuesWithPassword(), (AccountValues{{"u", "kept pw"}, {"from", "to"}, {1}}));
    programsite::UnloadEverything();
}

// 填写登陆 pressed with the daemon stopped: the wait's close box gives it up as 取消 does; the fill then has no
// password and opens the dialog, whose read finds the first still out and says so at once. A keyring that never
// answers is given up on by itself once its limit has passed.
TEST_F(UnansweredKeyring, TheFillsWaitEndsAtTheCloseBoxOrTheLimit) {
    programsite::Site();
    PutEntry("u", "kept pw");
    WriteFile(FileOf("u", ""));
    account::LoadAccount();
    app::Form10& main = platform::Load<app::Form10>();
    main.Show();
    const pid_t daemon = KeyringDaemon();
    ASSERT_NE(daemon, 0);
    ASSERT_EQ(kill(daemon, SIGSTOP), 0);

    bool dialogSaidSo = false;
    bool waitClosed = false;
    std::function<void()> step = [&] {
        if (account::Form2* wait = KeyringWait(); wait && IsActiveModal(*wait) && !waitClosed) {
            waitClosed = true;
            platform::seams::WidgetOf(wait->hWnd())->close();  // the close box
        }
        account::Form1* dialog = OpenDialog();
        if (!dialog || !IsActiveModal(*dialog)) {
            QTimer::singleShot(10, step);
            return;
        }
        dialogSaidSo = dialog->Label6.Visible();
        platform::Unload(*dialog);
    };
    QTimer::singleShot(0, step);
    main.Command31_Click();
    EXPECT_TRUE(waitClosed);
    EXPECT_TRUE(dialogSaidSo);
    EXPECT_TRUE(prompts.empty());

    // Nobody gives this one up. (The earlier read is still out, so a new call would be refused at once; wait for
    // the daemon's answer to the first, and stop it again.)
    kill(daemon, SIGCONT);
    ASSERT_TRUE(probe::WaitUntil(
        [] { return platform::ReadSecret("nobody", 1000ms).status == platform::SecretStatus::NotFound; }, 30000));
    ASSERT_EQ(kill(daemon, SIGSTOP), 0);
    bool waitShowed = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { waitShowed = waitShowed || KeyringWait(); });
    timer.start(100);
    const auto start = std::chrono::steady_clock::now();
    const account::KeyringRead read = account::KeyringPassword("u");
    const auto waited = std::chrono::steady_clock::now() - start;
    timer.stop();
    kill(daemon, SIGCONT);
    EXPECT_TRUE(waitShowed);
    EXPECT_EQ(read.outcome, account::KeyringRead::Outcome::Unreadable);
    EXPECT_GE(waited, account::kKeyringTimeLimit);
    EXPECT_EQ(KeyringEntry("u"), "kept pw");
    programsite::UnloadEverything();
}

// 退出 from the tray menu while a wait for the keyring shows, pressed at 填写登陆 or at the dialog's opening: the
// wait ends with the program's windows, and nothing touches them afterwards.
TEST_F(UnansweredKeyring, TheExitDuringAWaitEndsItWithTheWindows) {
    programsite::Site();
    PutEntry("u", "kept pw");
    WriteFile(FileOf("u", ""));
    account::LoadAccount();
    const pid_t daemon = KeyringDaemon();
    ASSERT_NE(daemon, 0);
    for (const bool atTheDialog : {false, true}) {
        SCOPED_TRACE(atTheDialog ? "the dialog's opening" : "填写登陆");
        app::Form10& main = platform::Load<app::Form10>();
        main.Show();
        ASSERT_EQ(kill(daemon, SIGSTOP), 0);
        bool exited = false;
        std::function<void()> step = [&] {
            account::Form2* wait = KeyringWait();
            if (!wait || !IsActiveModal(*wait)) {
                QTimer::singleShot(10, step);
                return;
            }
            exited = true;
            main.mnuExit_Click();
        };
        QTimer::singleShot(0, step);
        Click(atTheDialog ? main.Command1 : main.Command31);
        EXPECT_TRUE(exited);
        EXPECT_TRUE(platform::Forms().empty());
        probe::ProcessEventsFor(50);
        kill(daemon, SIGCONT);
        // The read given up is still out: the next round waits for its answer.
        ASSERT_TRUE(probe::WaitUntil(
            [] { return platform::ReadSecret("nobody", 1000ms).status == platform::SecretStatus::NotFound; }, 30000));
    }
    EXPECT_EQ(KeyringEntry("u"), "kept pw");
    EXPECT_TRUE(prompts.empty());
}

// Once the limit for a keyring that does not answer has passed, and some more, types keys into the prompt of
// gcr's prompter, as the user would; answer receives what the wait window said last before, and whether it was
// still up. Answers while the timer lives.
struct PromptAnswer {
    bool waitStillUp = false;
    bool typed = false;
    std::string caption;
};
std::unique_ptr<QTimer> AnswerThePromptLate(PromptAnswer& answer, const std::string& xdotoolKeys) {
    auto timer = std::make_unique<QTimer>();
    const auto start = std::chrono::steady_clock::now();
    QObject::connect(timer.get(), &QTimer::timeout, [&answer, xdotoolKeys, start, self = timer.get()] {
        account::Form2* wait = KeyringWait();
        if (wait) answer.caption = wait->Label1.Caption();
        if (std::chrono::steady_clock::now() - start < account::kKeyringTimeLimit + 5s) return;
        self->stop();
        answer.waitStillUp = wait != nullptr;
        const QString script =
            "w=$(xdotool search --onlyvisible --class gcr-prompter | head -n 1) && [ -n \"$w\" ] && "
            "xdotool windowactivate --sync \"$w\" && " +
            QString::fromStdString(xdotoolKeys);
        answer.typed = QProcess::execute("bash", {"-c", script}) == 0;
    });
    timer->start(200);
    return timer;
}

// On a desktop, a locked keyring's unlock prompt is a window of gcr's prompter. However long the user takes over
// it, the wait goes on, past the limit for a keyring that does not answer, and says where the answer is awaited;
// the keyring's password typed there gives the read its password.
TEST_F(KeyringPrompt, AnUnlockPromptGetsTheUsersOwnTime) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under under_x.sh";
    PutEntry("u", "kept pw");
    LockKeyring();
    PromptAnswer answer;
    const auto answering =
        AnswerThePromptLate(answer, "xdotool type --delay 20 zantoro-test-keyring && xdotool key Return");
    const account::KeyringRead read = account::KeyringPassword("u");
    EXPECT_TRUE(answer.waitStillUp) << "the wait ended while the prompt was up";
    EXPECT_TRUE(answer.typed) << "no prompt on the screen";
    EXPECT_EQ(answer.caption, "请在钥匙环的提示窗口中作答…");
    EXPECT_EQ(read.outcome, account::KeyringRead::Outcome::Password);
    EXPECT_EQ(read.password, "kept pw");
}

// Where a keyring daemon runs but no keyring was ever made, the first save brings gcr's "Choose password for new
// keyring". Answered after the limit, it still takes the password: line 2 stays empty.
TEST_F(NewKeyringPrompt, TheNewKeyringsPromptGetsTheUsersOwnTime) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under under_x.sh";
    PromptAnswer answer;
    const auto answering = AnswerThePromptLate(answer,
                                               "xdotool type --delay 20 new-keyring-pw && xdotool key Tab && "
                                               "xdotool type --delay 20 new-keyring-pw && xdotool key Return");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(account::SaveAccount({"u", "saved pw"}, {"from", "to"}, {1}).ok);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(answer.waitStillUp) << "the wait ended while the prompt was up";
    EXPECT_TRUE(answer.typed) << "no prompt on the screen";
    EXPECT_EQ(answer.caption, "请在钥匙环的提示窗口中作答…");
    EXPECT_EQ(FileBytes(), FileOf("u", ""));
    EXPECT_EQ(KeyringEntry("u"), "saved pw");
    EXPECT_EQ(err.find("zantoro:"), std::string::npos) << err;
}

TEST_F(NoSessionBus, TheFileKeepsThePasswordScrambledAndTheProblemIsSaidOnce) {
    ASSERT_STREQ(std::getenv("ZANTORO_TEST_BUS"), "none");
    ASSERT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
    EXPECT_EQ(platform::ReadSecret("someone", 1000ms).status, platform::SecretStatus::Unavailable);
    const std::string err = SavedAndLoadedWithoutTheKeyring("nobus-user", "nobus-pw");
    ExpectSaidOnceWithoutValues(err, {"nobus-user", "nobus-pw"});
    EXPECT_NE(err.find("no keyring is running"), std::string::npos) << err;
}

// A session bus on which nothing keeps secrets, nor can be started to (bus-without-services.conf).
TEST_F(NoKeyringOnTheBus, TheFileKeepsThePasswordScrambledAndTheProblemIsSaidOnce) {
    ASSERT_STREQ(std::getenv("ZANTORO_TEST_BUS"), "own");
    EXPECT_EQ(platform::WriteSecret("someone", "pw", 1000ms), platform::SecretStatus::Unavailable);
    const std::string err = SavedAndLoadedWithoutTheKeyring("lonely-user", "lonely-pw");
    ExpectSaidOnceWithoutValues(err, {"lonely-user", "lonely-pw"});
    EXPECT_NE(err.find("no keyring is running"), std::string::npos) << err;
}
