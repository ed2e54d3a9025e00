// How the windows and the browser compose their frames: through OpenGL where the machine renders it in
// hardware, in software where OpenGL would itself be software (llvmpipe and its kin) or is missing. Chosen
// once, before the first window, from what is cheap to know; Application applies it.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

enum class Compositor { OpenGL, Software };

// What the choice is made from, each empty when unknown or unset. The renderer seen at an earlier start holds
// only for the same devices, OpenGL libraries and kind of display it was seen on.
struct CompositorInputs {
    std::string userQuickBackend;   // QT_QUICK_BACKEND: the user's word wins
    std::string forced;             // ZANTORO_COMPOSITOR: "software" or "opengl", for tests and packagers
    std::string devices;            // the machine's GPU device nodes now (GpuDevices)
    std::string glLibraries;        // the OpenGL libraries and the settings that steer them now (GlLibraries)
    std::string display;            // the kind of display now (DisplayKind)
    std::int64_t now = 0;           // seconds since the epoch
    bool cached = false;            // a renderer was seen at an earlier start:
    std::string cachedDevices;      //   the device nodes then,
    std::string cachedGlLibraries;  //   the libraries then,
    std::string cachedDisplay;      //   the display then,
    std::string cachedRenderer;     //   OpenGL's renderer string then, empty when there was no usable GL,
    std::int64_t cachedAt = 0;      //   when it was seen,
    int softwareAnswers = 0;        //   and how many looks in a row on the same machine found software
};

// The path to take, and whether this start looks at the renderer again (for the next start's choice).
struct CompositorChoice {
    Compositor compositor = Compositor::OpenGL;
    bool lookAgain = false;
    bool operator==(const CompositorChoice&) const = default;
};

// A software answer is trusted once two looks in a row gave it, and then for a day: one odd start (a remote
// display, a driver half updated, a failed context) must not keep a machine off its GPU.
constexpr int kTrustedSoftwareAnswers = 2;
constexpr std::int64_t kSoftwareAnswerLifetimeSeconds = 24 * 60 * 60;

// Pure: OpenGL's renderer string names a software rasteriser, or there was none (no usable GL).
bool IsSoftwareRenderer(const std::string& renderer);

// Pure: the user's backend ("software" or another), then the forced one, then the renderer seen at an earlier
// start on the same devices, libraries and display; without that, software where the machine has no GPU device
// at all. The OpenGL path always looks again; the software path while its answer is not yet trusted.
CompositorChoice ChooseCompositor(const CompositorInputs& inputs);

// Pure: the count of software answers in a row once a look found `renderer`, after the looks in `inputs`.
int SoftwareAnswersAfter(const CompositorInputs& inputs, const std::string& renderer);

// What the session says about its display, as the environment gives it (empty when unset).
struct DisplayEnvironment {
    std::string qpaPlatform;     // QT_QPA_PLATFORM
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string display;         // DISPLAY
};

// Pure: the kind of display OpenGL goes through: "x11" (local), "x11-remote" (a host before the colon, as
// ssh -X gives), "xwayland", "wayland", or the platform the user named.
std::string DisplayKind(const DisplayEnvironment& environment);

// The machine's GPU device nodes with their kernel drivers and whether this user may open them
// ("card0:i915:rw,renderD128:i915:rw"), empty without any.
std::string GpuDevices();

// The OpenGL libraries a context would load (each with its size and time) and the settings that steer them
// (LIBGL_ALWAYS_SOFTWARE and its kin): an update of Mesa or a driver changes it.
std::string GlLibraries();

// The compositor this process uses (chosen when the Application was made; OpenGL before that).
Compositor ActiveCompositor();

}  // namespace platform
