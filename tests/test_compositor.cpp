// The compositor that fits the machine: the choice from the user's backend, a forced path, the renderer seen at
// an earlier start and the GPU devices; and the path this process took, as the test run forced it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

#include "platform/compositor.h"

using platform::ChooseCompositor;
using platform::Compositor;
using platform::CompositorInputs;
using platform::IsSoftwareRenderer;

namespace {

// The match ignores case, since "LLVMPIPE" must count just as "llvmpipe" does. An empty or
// all-blank name counts as software too: it stands for a start that found no usable GL.
TEST(Compositor, SoftwareRenderersAndNoRendererAtAllAreSoftware) {
    for (const char* name : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer", "swrast",
                             "Google SwiftShader", "LLVMPIPE", "", "  "})
        EXPECT_TRUE(IsSoftwareRenderer(name)) << name;
    // The AMD name contains "LLVM 15.0.6" although the card is real hardware, so a match on "llvm"
    // alone would send it to software; the longer "llvmpipe" has to be found.
    for (const char* name : {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)",
                             "NVIDIA GeForce GTX 1060/PCIe/SSE2", "virgl"})
        EXPECT_FALSE(IsSoftwareRenderer(name)) << name;
}

// The rows go down the order of precedence, and most fill in a lower rule with the opposite
// answer, so that a rule applied too early or too late gives the wrong path.
TEST(Compositor, TheUsersBackendThenTheForcedPathThenTheRendererSeenOnTheSameDevicesThenTheDevices) {
    // Comma-separated device:driver pairs. The rows use the same text for the devices now and the
    // devices seen, because the remembered renderer counts only when the two are equal.
    const std::string gpu = "card0:i915,renderD128:i915";
    struct Case {
        const char* what;
        CompositorInputs in;
        Compositor expected;
    };
    // The inputs in order: the user's backend, the forced path, the devices now, whether an
    // earlier start left a record, the devices it saw and the renderer it saw. The flag matters
    // because an empty renderer has two meanings: with a record, and the same GPU, it gives
    // Software; without one, the GPU alone decides and gives OpenGL.
    const Case cases[] = {
        {"the user's software backend wins over a hardware renderer",
         {"software", "opengl", gpu, true, gpu, "Mesa Intel(R) UHD Graphics 620"}, Compositor::Software},
        {"any other backend of the user's keeps OpenGL, even on llvmpipe", {"rhi", "software", "", true, "", "llvmpipe"},
         Compositor::OpenGL},
        {"forced software", {"", "software", gpu, true, gpu, "Mesa Intel(R) UHD Graphics 620"}, Compositor::Software},
        {"forced OpenGL", {"", "OpenGL", "", true, "", "llvmpipe"}, Compositor::OpenGL},
        {"llvmpipe seen before on these devices", {"", "", gpu, true, gpu, "llvmpipe (LLVM 15.0.6, 256 bits)"},
         Compositor::Software},
        {"no usable GL seen before", {"", "", gpu, true, gpu, ""}, Compositor::Software},
        {"a hardware renderer seen before", {"", "", gpu, true, gpu, "AMD Radeon RX 6600"}, Compositor::OpenGL},
        {"llvmpipe seen before, but a GPU came since", {"", "", gpu, true, "", "llvmpipe"}, Compositor::OpenGL},
        {"a GPU seen before is gone", {"", "", "", true, gpu, "Mesa Intel(R) UHD Graphics 620"}, Compositor::Software},
        {"first start, no GPU device", {"", "", "", false, "", ""}, Compositor::Software},
        {"first start with a GPU device", {"", "", gpu, false, "", ""}, Compositor::OpenGL},
        {"an unknown forced word is no choice", {"", "vulkan", "", false, "", ""}, Compositor::Software},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseCompositor(c.in), c.expected) << c.what;
}

// The test run starts every test on the path it forces; this process must have taken it, Qt Quick included.
TEST(Compositor, ThisProcessTookTheForcedPath) {
    const char* forced = std::getenv("ZANTORO_COMPOSITOR");
    // A backend chosen by the user outranks the forced path, so with QT_QUICK_BACKEND set the
    // forced word would not tell what to expect.
    if (!forced || std::getenv("QT_QUICK_BACKEND")) GTEST_SKIP() << "no path forced";
    const bool software = std::string(forced) == "software";
    EXPECT_EQ(platform::ActiveCompositor(), software ? Compositor::Software : Compositor::OpenGL);
    EXPECT_EQ(QQuickWindow::sceneGraphBackend() == "software", software);
    EXPECT_EQ(std::getenv("QT_XCB_GL_INTEGRATION"), nullptr) << "not handed on to programs started from here";
}

// A start of the program with the renderer an earlier start saw in its cache: the path the start chose.
std::string PathChosenAfter(const std::string& devices, const std::string& renderer, const QString& userBackend) {
    // Each call gets its own directory, removed on return, so no start sees another's cache. The
    // process is declared later and therefore destroyed first, while the directory still exists.
    QTemporaryDir scratch;
    QDir(scratch.path()).mkpath("cache/zantoro/zantoro");
    QFile cache(scratch.filePath("cache/zantoro/zantoro/renderer"));
    // The failure texts are neither "software" nor "opengl", so a broken step fails the caller's
    // comparison and shows there which step it was.
    if (!cache.open(QIODevice::WriteOnly)) return "no cache";
    cache.write(QByteArray::fromStdString("devices=" + devices + "\nrenderer=" + renderer + "\n"));
    // Closing flushes the record to disk before the program starts and reads it.
    cache.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The test run may have set both variables for this process. Inherited, either would decide
    // the path before the cached renderer was looked at.
    env.remove("ZANTORO_COMPOSITOR");
    env.remove("QT_QUICK_BACKEND");
    if (!userBackend.isEmpty()) env.insert("QT_QUICK_BACKEND", userBackend);
    // Must be the parent of the zantoro/zantoro folder made above, or the program would not find
    // the record.
    env.insert("XDG_CACHE_HOME", scratch.filePath("cache"));
    env.insert("ZANTORO_TEST_COMPOSITOR_REPORT", scratch.filePath("chosen"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ZANTORO_BINARY_DIR "/zantoro_test_program"), {});
    if (!program.waitForFinished(30000)) return "no answer";
    QFile chosen(scratch.filePath("chosen"));
    if (!chosen.open(QIODevice::ReadOnly)) return "nothing chosen";
    return chosen.readAll().toStdString();
}

TEST(Compositor, AStartFollowsTheRendererSeenAtTheLastStartOnTheSameDevices) {
    // Taken from this machine, so that the record matches what the started program finds. The
    // expectations then hold with or without a GPU: a matching record decides by its renderer
    // alone.
    const std::string devices = platform::GpuDevices();
    EXPECT_EQ(PathChosenAfter(devices, "llvmpipe (LLVM 15.0.6, 256 bits)", ""), "software");
    EXPECT_EQ(PathChosenAfter(devices, "", ""), "software") << "no usable GL";
    EXPECT_EQ(PathChosenAfter(devices, "AMD Radeon RX 6600 (navi23)", ""), "opengl");
    EXPECT_EQ(PathChosenAfter(devices, "AMD Radeon RX 6600 (navi23)", "software"), "software") << "the user's word";
    // Devices that changed since: the renderer seen then says nothing; a machine without any renders in software.
    EXPECT_EQ(PathChosenAfter(devices + ",renderD200:gone", "AMD Radeon RX 6600 (navi23)", ""),
              devices.empty() ? "software" : "opengl");
}

}  // namespace
