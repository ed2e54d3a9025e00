// The compositor that fits the machine: the choice from the user's backend, a forced path, the renderer seen at
// an earlier start and the GPU devices; and the path this process took, as the test run forced it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/compositor.h"

using platform::ChooseCompositor;
using platform::Compositor;
using platform::CompositorChoice;
using platform::CompositorInputs;
using platform::DisplayEnvironment;
using platform::IsSoftwareRenderer;
using platform::SoftwareAnswersAfter;

namespace {

// The match takes no account of case ("LLVMPIPE"), and an empty or blank name counts as software
// because it stands for a start that found no usable GL.
TEST(Compositor, SoftwareRenderersAndNoRendererAtAllAreSoftware) {
    for (const char* name : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer", "swrast",
                             "Google SwiftShader", "LLVMPIPE", "", "  "})
        EXPECT_TRUE(IsSoftwareRenderer(name)) << name;
    // The AMD name carries "LLVM 15.0.6" although a GPU renders there, so a test for "llvm" alone
    // would be wrong; "llvmpipe" is what tells the two apart. A virtual GPU's "virgl" counts as
    // hardware too.
    for (const char* name :
         {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)",
          "NVIDIA GeForce GTX 1060/PCIe/SSE2", "virgl"})
        EXPECT_FALSE(IsSoftwareRenderer(name)) << name;
}

// The same machine as at the earlier look: devices, libraries and display alike.
CompositorInputs Seen(const std::string& renderer, int softwareAnswers = 1, std::int64_t age = 60) {
    const std::string gpu = "card0:i915:rw,renderD128:i915:rw";
    const std::string gl = "libGL.so.1:libGL.so.1.7.0:543000:1670000000,dri:dri:0:1670000000";
    CompositorInputs in;
    // Current and cached values start out equal, so a case describes a changed machine by altering
    // one side only.
    in.devices = in.cachedDevices = gpu;
    in.glLibraries = in.cachedGlLibraries = gl;
    in.display = in.cachedDisplay = "x11";
    // A fixed clock keeps the ages exact whenever the test runs. A negative age puts the earlier
    // look in the future: -3600 gives cachedAt 1800003600.
    in.now = 1800000000;
    in.cached = true;
    in.cachedRenderer = renderer;
    in.cachedAt = in.now - age;
    in.softwareAnswers = softwareAnswers;
    return in;
}

// Takes the inputs by value and hands the change a reference to that copy, so a table row can
// build its variant in one expression without touching another row.
template <typename Change>
CompositorInputs With(CompositorInputs in, Change change) {
    change(in);
    return in;
}

TEST(Compositor, TheChoiceAndWhetherThisStartLooksAgain) {
    // The second member says whether this start must look at the renderer again. OpenGL without a
    // look is not among the expected results: only software is ever settled on.
    const CompositorChoice openGlLooking{Compositor::OpenGL, true};
    const CompositorChoice softwareLooking{Compositor::Software, true};
    const CompositorChoice softwareTrusted{Compositor::Software, false};
    const std::string llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
    const std::string hardware = "Mesa Intel(R) UHD Graphics 620 (KBL GT2)";
    struct Case {
        const char* what;
        CompositorInputs in;
        CompositorChoice expected;
    };
    // The rows fix an order. A known word from the user or a forced path decides first. Next, the
    // cached renderer counts only if devices, libraries and display all equal today's; otherwise
    // the choice is that of a first start, OpenGL with a GPU device and software without one. A
    // matching software answer gives the software path, but the look is dropped only after two
    // answers in a row that are recent: 3600 seconds old is trusted, 86400 is not, and neither is
    // a time in the future.
    const Case cases[] = {
        {"the user's software backend wins over a hardware renderer",
         With(Seen(hardware), [](auto& in) { in.userQuickBackend = "software"; }), softwareTrusted},
        {"any other backend of the user's keeps OpenGL, even on llvmpipe",
         With(Seen(llvmpipe, 5), [](auto& in) { in.userQuickBackend = "rhi"; }), openGlLooking},
        {"forced software", With(Seen(hardware), [](auto& in) { in.forced = "software"; }), softwareTrusted},
        {"forced OpenGL", With(Seen(llvmpipe, 5), [](auto& in) { in.forced = "OpenGL"; }), openGlLooking},
        {"an unknown forced word is no choice", With(Seen(hardware), [](auto& in) { in.forced = "vulkan"; }),
         openGlLooking},
        {"a hardware renderer seen on this machine, looked at again", Seen(hardware), openGlLooking},
        {"llvmpipe seen once: asked again at this start", Seen(llvmpipe, 1), softwareLooking},
        {"no usable GL seen once: asked again", Seen("", 1), softwareLooking},
        {"llvmpipe seen twice in a row, an hour ago: trusted", Seen(llvmpipe, 2, 3600), softwareTrusted},
        {"llvmpipe seen twice in a row, a day ago: asked again", Seen(llvmpipe, 2, 24 * 3600), softwareLooking},
        {"llvmpipe seen 'in the future' (the clock went back): asked again", Seen(llvmpipe, 2, -3600), softwareLooking},
        {"llvmpipe seen, but the OpenGL library changed since (a Mesa update)",
         With(Seen(llvmpipe, 2), [](auto& in) { in.glLibraries = "libGL.so.1:libGL.so.1.7.0:543008:1700000000"; }),
         openGlLooking},
        {"llvmpipe seen under LIBGL_ALWAYS_SOFTWARE, which is gone now",
         With(Seen(llvmpipe, 2), [](auto& in) { in.cachedGlLibraries += ",LIBGL_ALWAYS_SOFTWARE=1"; }), openGlLooking},
        {"llvmpipe seen over ssh -X, the local display now",
         With(Seen(llvmpipe, 2), [](auto& in) { in.cachedDisplay = "x11-remote"; }), openGlLooking},
        {"llvmpipe seen while the user could not open the render node",
         With(Seen(llvmpipe, 2), [](auto& in) { in.cachedDevices = "card0:i915:no,renderD128:i915:no"; }),
         openGlLooking},
        {"llvmpipe seen, but a GPU came since", With(Seen(llvmpipe, 2), [](auto& in) { in.cachedDevices = ""; }),
         openGlLooking},
        {"a GPU seen before is gone", With(Seen(hardware), [](auto& in) { in.devices = ""; }), softwareLooking},
        {"a cache of an older form", With(Seen(llvmpipe, 2), [](auto& in) { in.cached = false; }), openGlLooking},
        {"first start, no GPU device", With(CompositorInputs{}, [](auto& in) { in.display = "x11"; }), softwareLooking},
        {"first start with a GPU device", With(Seen(""), [](auto& in) { in.cached = false; }), openGlLooking},
    };
    for (const Case& c : cases) {
        const CompositorChoice chosen = ChooseCompositor(c.in);
        EXPECT_EQ(chosen.compositor, c.expected.compositor) << c.what;
        EXPECT_EQ(chosen.lookAgain, c.expected.lookAgain) << c.what;
    }
}

// Starts one after another on a machine with a GPU: what each look found becomes the next start's cache.
TEST(Compositor, NoSingleOddStartKeepsAMachineOffItsGpu) {
    const std::string hardware = "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)";
    struct Case {
        const char* what;
        std::vector<std::string> looks;  // what the look at each start found; "-" for no look
        std::vector<Compositor> paths;   // the path each start took
    };
    const Compositor gl = Compositor::OpenGL, sw = Compositor::Software;
    // In the first row start 1 has no cache and takes OpenGL; start 2 trusts the hardware seen and
    // meets llvmpipe, which makes one software answer; start 3 therefore runs in software but
    // looks again and finds the GPU; start 4 is back on OpenGL. In the last row the second
    // llvmpipe makes two answers in a row, so starts 3 and 4 no longer look.
    const Case cases[] = {
        {"one odd start on llvmpipe", {hardware, "llvmpipe", hardware, hardware}, {gl, gl, sw, gl}},
        {"one odd start without any usable GL", {hardware, "", hardware, hardware}, {gl, gl, sw, gl}},
        {"a machine that really renders in software settles on it",
         {"llvmpipe", "llvmpipe", "-", "-"},
         {gl, sw, sw, sw}},
    };
    for (const Case& c : cases) {
        CompositorInputs in = Seen("");
        // Makes start 1 a first start. The empty renderer that Seen("") fills in must not count as
        // an earlier software answer, or the first llvmpipe could already be the second in a row.
        in.cached = false;
        for (size_t i = 0; i < c.looks.size(); ++i) {
            const CompositorChoice choice = ChooseCompositor(in);
            EXPECT_EQ(choice.compositor, c.paths[i]) << c.what << ", start " << i + 1;
            EXPECT_EQ(choice.lookAgain, c.looks[i] != "-") << c.what << ", start " << i + 1;
            // Without a look there is nothing to store, so the cache stays as it was. The clock
            // stays too, and the next start sees the same inputs.
            if (!choice.lookAgain) continue;
            // Must come before the cached fields are overwritten: the count depends on the
            // previous renderer and on whether the machine is still the one it was seen on.
            in.softwareAnswers = SoftwareAnswersAfter(in, c.looks[i]);
            in.cached = true;
            in.cachedRenderer = c.looks[i];
            in.cachedDevices = in.devices;
            in.cachedGlLibraries = in.glLibraries;
            in.cachedDisplay = in.display;
            in.cachedAt = in.now;
            // Ten minutes between starts keeps the last answer well within the age at which a
            // repeated software answer is trusted.
            in.now += 600;
        }
    }
}

// A hardware answer sets the count back to 0, and a software answer on a changed machine begins
// again at 1. An empty renderer continues a run of llvmpipe, since both are software. The count
// stops at 3, one more than the two that trust needs.
TEST(Compositor, SoftwareAnswersCountOnlyInARowOnTheSameMachine) {
    EXPECT_EQ(SoftwareAnswersAfter(Seen("llvmpipe", 1), "AMD Radeon RX 6600"), 0);
    EXPECT_EQ(SoftwareAnswersAfter(Seen("AMD Radeon RX 6600", 0), "llvmpipe"), 1);
    EXPECT_EQ(SoftwareAnswersAfter(Seen("llvmpipe", 1), "llvmpipe"), 2);
    EXPECT_EQ(SoftwareAnswersAfter(Seen("llvmpipe", 2), ""), 3);
    EXPECT_EQ(SoftwareAnswersAfter(Seen("llvmpipe", 1000000), "llvmpipe"), 3) << "no overflow";
    EXPECT_EQ(
        SoftwareAnswersAfter(With(Seen("llvmpipe", 2), [](auto& in) { in.cachedDisplay = "x11-remote"; }), "llvmpipe"),
        1);
}

TEST(Compositor, TheDisplaysKind) {
    struct Case {
        DisplayEnvironment environment;
        const char* expected;
    };
    // A host name before the colon makes an X display remote, and so does the "localhost:10.0" of
    // ssh forwarding; ":0" and "unix:0" are local. With both a Wayland and an X display and no
    // platform named, the kind is "xwayland", in line with DefaultPlatform choosing xcb there. A
    // named platform other than xcb is its own kind, without the options after its colon:
    // "vnc:size=800x600" gives "vnc".
    const Case cases[] = {
        {{"", "", ":0"}, "x11"},
        {{"", "", ":1.0"}, "x11"},
        {{"", "", "unix:0"}, "x11"},
        {{"", "", "localhost:10.0"}, "x11-remote"},
        {{"", "", "workstation.example:0"}, "x11-remote"},
        {{"xcb", "", ":0"}, "x11"},
        {{"", "wayland-0", ":0"}, "xwayland"},
        {{"", "wayland-0", ""}, "wayland"},
        {{"wayland", "wayland-0", ":0"}, "wayland"},
        {{"offscreen", "", ""}, "offscreen"},
        {{"vnc:size=800x600", "", ""}, "vnc"},
        {{"", "", ""}, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::DisplayKind(c.environment), c.expected)
            << c.environment.qpaPlatform << " / " << c.environment.waylandDisplay << " / " << c.environment.display;
}

// The settings that make Mesa render in software are part of what the renderer seen depends on.
TEST(Compositor, TheOpenGlLibrariesIncludeWhatSteersThem) {
    const std::string before = platform::GlLibraries();
    // The test unsets the variable at its end, so a value set from outside would be lost, and
    // "before" would already include it.
    ASSERT_EQ(std::getenv("LIBGL_ALWAYS_SOFTWARE"), nullptr);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    const std::string forcedSoftware = platform::GlLibraries();
    // Unset before the checks, so that neither later tests nor the programs they start inherit it.
    unsetenv("LIBGL_ALWAYS_SOFTWARE");
    EXPECT_NE(forcedSoftware, before);
    EXPECT_EQ(platform::GlLibraries(), before) << "the same machine says the same";
    // The value is written as one "gl=" line of the renderer cache; a line break in it would split
    // the entry.
    EXPECT_EQ(before.find('\n'), std::string::npos);
}

// The test run starts every test on the path it forces; this process must have taken it, Qt Quick included.
TEST(Compositor, ThisProcessTookTheForcedPath) {
    const char* forced = std::getenv("ZANTORO_COMPOSITOR");
    // QT_QUICK_BACKEND selects Qt Quick's backend by itself, so with it set the forced word alone
    // would not explain what is seen here.
    if (!forced || std::getenv("QT_QUICK_BACKEND")) GTEST_SKIP() << "no path forced";
    const bool software = std::string(forced) == "software";
    EXPECT_EQ(platform::ActiveCompositor(), software ? Compositor::Software : Compositor::OpenGL);
    // Compares two truths, so it also fails when OpenGL was forced and Qt Quick still took its
    // software backend.
    EXPECT_EQ(QQuickWindow::sceneGraphBackend() == "software", software);
    EXPECT_EQ(std::getenv("QT_XCB_GL_INTEGRATION"), nullptr) << "not handed on to programs started from here";
}

// A start of the program with the renderer an earlier start saw in its cache, on the devices given and this
// machine's libraries and display otherwise: the path the start chose.
std::string PathChosenAfter(const std::string& devices, const std::string& renderer, const QString& userBackend,
                            int softwareAnswers = 2) {
    // Declared before the process, so it is destroyed after it: on a timeout QProcess first kills
    // the program and waits for its end, and only then does the directory go.
    QTemporaryDir scratch;
    QDir(scratch.path()).mkpath("cache/zantoro/zantoro");
    QFile cache(scratch.filePath("cache/zantoro/zantoro/renderer"));
    if (!cache.open(QIODevice::WriteOnly)) return "no cache";
    // The started program inherits these variables and works out its own display kind from them.
    // The cached line must agree with that, or the cached renderer would count for nothing.
    const std::string display = platform::DisplayKind({qEnvironmentVariable("QT_QPA_PLATFORM").toStdString(),
                                                       qEnvironmentVariable("WAYLAND_DISPLAY").toStdString(),
                                                       qEnvironmentVariable("DISPLAY").toStdString()});
    // The look is dated now and by default counts two software answers, so a software renderer is
    // trusted at once and the program has no need to look again.
    cache.write(QByteArray::fromStdString(
        "devices=" + devices + "\ngl=" + platform::GlLibraries() + "\ndisplay=" + display + "\nrenderer=" + renderer +
        "\nseen=" + std::to_string(std::time(nullptr)) + "\nsoftware=" + std::to_string(softwareAnswers) + "\n"));
    // Closing writes out what is still buffered, before the program reads the file.
    cache.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The test run forces a path through the environment, and either variable would decide before
    // the cache is consulted.
    env.remove("ZANTORO_COMPOSITOR");
    env.remove("QT_QUICK_BACKEND");
    if (!userBackend.isEmpty()) env.insert("QT_QUICK_BACKEND", userBackend);
    env.insert("XDG_CACHE_HOME", scratch.filePath("cache"));
    env.insert("ZANTORO_TEST_COMPOSITOR_REPORT", scratch.filePath("chosen"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ZANTORO_BINARY_DIR "/zantoro_test_program"), {});
    // The failure texts here equal neither "software" nor "opengl", so a comparison in the test
    // fails and shows which step went wrong.
    if (!program.waitForFinished(30000)) return "no answer";
    QFile chosen(scratch.filePath("chosen"));
    if (!chosen.open(QIODevice::ReadOnly)) return "nothing chosen";
    return chosen.readAll().toStdString();
}

TEST(Compositor, AStartFollowsTheRendererSeenAtTheLastStartOnTheSameMachine) {
    // This machine's own list, so that the cached devices match in the first four checks. That
    // holds without a GPU as well: both lists are then empty, and the cached AMD renderer still
    // gives "opengl".
    const std::string devices = platform::GpuDevices();
    EXPECT_EQ(PathChosenAfter(devices, "llvmpipe (LLVM 15.0.6, 256 bits)", ""), "software");
    EXPECT_EQ(PathChosenAfter(devices, "", ""), "software") << "no usable GL";
    EXPECT_EQ(PathChosenAfter(devices, "AMD Radeon RX 6600 (navi23)", ""), "opengl");
    EXPECT_EQ(PathChosenAfter(devices, "AMD Radeon RX 6600 (navi23)", "software"), "software") << "the user's word";
    // Devices that changed since: the renderer seen then says nothing; a machine without any renders in software.
    EXPECT_EQ(PathChosenAfter(devices + ",renderD200:gone:rw", "AMD Radeon RX 6600 (navi23)", ""),
              devices.empty() ? "software" : "opengl");
}

// The software path's look: the program started again to look, and nothing else, answers and ends.
TEST(Compositor, TheProgramStartedOnlyToLookAnswersWithTheRendererAndEnds) {
    QTemporaryDir scratch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZANTORO_LOOK_AT_RENDERER_ONLY", "1");
    // Keeps the user's real cache out of the test, for reading and for writing.
    env.insert("XDG_CACHE_HOME", scratch.filePath("cache"));
    env.insert("ZANTORO_TEST_COMPOSITOR_REPORT", scratch.filePath("chosen"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ZANTORO_BINARY_DIR "/zantoro_test_program"), {});
    ASSERT_TRUE(program.waitForFinished(30000));
    // Checked besides the exit code, because after a crash the exit code means nothing.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QString answer = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_TRUE(answer.startsWith("renderer=")) << answer.toStdString();
    // The answer is exactly one line, so anything else the program printed to standard output
    // would fail here.
    EXPECT_EQ(answer.count(u'\n'), 1) << answer.toStdString();
    EXPECT_FALSE(QFile::exists(scratch.filePath("chosen"))) << "the program itself never ran";
    // An empty renderer is a valid answer where no GL can be had, so a name is required only with
    // an X display and a platform other than offscreen. Once the line break is trimmed, a bare
    // "renderer=" has 9 characters and does not pass.
    if (!qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariable("QT_QPA_PLATFORM") != "offscreen") {
        EXPECT_GT(answer.trimmed().size(), QString("renderer=").size()) << "an X server's OpenGL has a renderer";
    }
}

}  // namespace
