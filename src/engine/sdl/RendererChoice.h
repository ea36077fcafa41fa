#pragma once
// Which renderer a window gets, from what is known before it is made: a function of its inputs, so
// that every way of asking has its answer in one place.
#include <functional>
#include <string>

namespace zv {

// Auto: the GPU's where there is a GPU, SDL's own software renderer where OpenGL would only be a CPU
// rasteriser (then no GL library is loaded at all).
enum class RendererChoice { Auto, Software, Accelerated };

struct RendererInputs {
  bool offscreen = false;   // drawn into memory: always software
  std::string environment;  // SDL_RENDER_DRIVER as set, "" when it is not: it wins over the option
  RendererChoice option = RendererChoice::Auto;
  bool gpuNode = false;     // the machine has a GPU render node (looked for only for Auto)
};

struct RendererDecision {
  bool software = true;
  std::string why;  // the one line the program says about it
};

// `probeSaysGpu` is asked only when the answer rests on it: Auto on a machine with a GPU node.
RendererDecision ChooseRenderer(const RendererInputs& in, const std::function<bool()>& probeSaysGpu);

}  // namespace zv
