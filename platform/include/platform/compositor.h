// How the windows and the browser compose their frames: through OpenGL where the machine renders it in
// hardware, in software where OpenGL would itself be software (llvmpipe and its kin) or is missing. Chosen
// once, before the first window, from what is cheap to know; Application applies it.
#pragma once
#include <string>

namespace platform {

enum class Compositor { OpenGL, Software };

// What the choice is made from, each empty when unknown or unset.
struct CompositorInputs {
    std::string userQuickBackend;  // QT_QUICK_BACKEND: the user's word wins
    std::string forced;            // ZANTORO_COMPOSITOR: "software" or "opengl", for tests and packagers
    std::string devices;           // the machine's GPU device nodes now (GpuDevices)
    bool cached = false;           // a renderer was seen at an earlier start:
    std::string cachedDevices;     //   the device nodes then
    std::string cachedRenderer;    //   and OpenGL's renderer string then, empty when there was no usable GL
};

// Pure: OpenGL's renderer string names a software rasteriser, or there was none (no usable GL).
bool IsSoftwareRenderer(const std::string& renderer);

// Pure: the user's backend ("software" or another), then the forced one, then the renderer seen at an earlier
// start on the same devices; without that, software where the machine has no GPU device at all.
Compositor ChooseCompositor(const CompositorInputs& inputs);

// The machine's GPU device nodes with their kernel drivers ("card0:i915,renderD128:i915"), empty without any.
std::string GpuDevices();

// The compositor this process uses (chosen when the Application was made; OpenGL before that).
Compositor ActiveCompositor();

}  // namespace platform
