/*
 * Goes through the inputs in order of precedence and returns at the first one that settles the
 * choice.
 */
#include "engine/sdl/RendererChoice.h"

#include <strings.h>

namespace zv {

RendererDecision ChooseRenderer(const RendererInputs& in, const std::function<bool()>& probeSaysGpu) {
  if (in.offscreen) return {true, "offscreen"};
  // Any set value other than "software", in whatever case, means accelerated.
  if (!in.environment.empty())
    return {strcasecmp(in.environment.c_str(), "software") == 0, "SDL_RENDER_DRIVER=" + in.environment};
  if (in.option == RendererChoice::Software) return {true, "--renderer software"};
  if (in.option == RendererChoice::Accelerated) return {false, "--renderer accelerated"};
  if (!in.gpuNode) return {true, "no GPU render node"};
  // With no probe to call, the answer is software.
  const bool gpu = probeSaysGpu && probeSaysGpu();
  return {!gpu, gpu ? "OpenGL on a GPU" : "OpenGL here is a software rasteriser"};
}

}  // namespace zv
