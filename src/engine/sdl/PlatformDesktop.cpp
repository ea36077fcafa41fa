// The desktop's side of the window backend: a forked OpenGL probe, SDL's own opener, and what
// /proc and uname tell.
#include <SDL.h>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/sdl/Platform.h"
#include "engine/sdl/SystemInfo.h"

namespace zv::platform {
namespace {

void Quiet(const char*, int, const char*, int, const char*, ...) {}

// alsa-lib writes its configuration errors straight to stderr: on a machine without a sound card
// every start would print a screenful. SDL loads the library itself; its error handler is set here.
void SilenceAlsa() {
  void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&Quiet);
  // Kept loaded: the handler stays set for SDL's use of the same library.
}

bool Ask() {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  SDL_Window* w = SDL_CreateWindow("", 0, 0, 8, 8, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w) return false;
  SDL_GLContext c = SDL_GL_CreateContext(w);
  if (!c) return false;
  return !SoftwareGL();
}

}  // namespace

// A render node of a kernel driver that draws with hardware. Without one, OpenGL can only be a CPU
// rasteriser: vgem and vkms make nodes but draw nothing themselves.
bool GpuRenderNode() {
  DIR* d = opendir("/sys/class/drm");
  if (!d) return false;
  bool found = false;
  while (dirent* e = readdir(d)) {
    if (std::strncmp(e->d_name, "renderD", 7) != 0) continue;
    std::string link = std::string("/sys/class/drm/") + e->d_name + "/device/driver";
    char buf[256];
    ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
    if (n <= 0) continue;
    buf[n] = 0;
    const char* slash = std::strrchr(buf, '/');
    const char* name = slash ? slash + 1 : buf;
    if (std::strcmp(name, "vgem") == 0 || std::strcmp(name, "vkms") == 0) continue;
    std::string node = std::string("/dev/dri/") + e->d_name;
    if (access(node.c_str(), R_OK | W_OK) != 0) continue;
    found = true;
    break;
  }
  closedir(d);
  return found;
}

// Started before SDL is, so that the child begins from a clean SDL.
void GpuProbe::Start() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  pid_ = fork();
  if (pid_ < 0) {
    close(fds[0]);
    close(fds[1]);
    return;
  }
  if (pid_ == 0) {
    close(fds[0]);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 2);
    char answer = Ask() ? 'g' : 's';
    ssize_t w = write(fds[1], &answer, 1);
    (void)w;
    _exit(0);
  }
  close(fds[1]);
  fd_ = fds[0];
}

bool GpuProbe::Gpu(double seconds) {
  if (fd_ < 0) return false;
  char answer = 0;
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(seconds * 1000)) == 1 && read(fd_, &answer, 1) != 1) answer = 0;
  Finish();
  return answer == 'g';
}
GpuProbe::~GpuProbe() { Finish(); }

void GpuProbe::Finish() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (pid_ > 0) {
    kill(static_cast<pid_t>(pid_), SIGKILL);
    waitpid(static_cast<pid_t>(pid_), nullptr, 0);
  }
  pid_ = -1;
}

bool PageSizesWindow() { return false; }
bool HasDisplay() {
  // Set but empty names no display.
  const char* x = SDL_getenv("DISPLAY");
  const char* w = SDL_getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}
unsigned WindowFlags() { return SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI; }
void FitWindow(SDL_Window*) {}

bool OpenAddress(const std::string& url, std::string& error) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  error = SDL_GetError();
  return false;
}

bool NetworkReachable() { return sysinfo::NetworkReachable(); }
std::string OSDescription() { return sysinfo::OSDescription(); }
std::string DeviceModel() { return sysinfo::DeviceModel(); }
void Mark(const std::string&) {}
void QuietSoundLibrary() { SilenceAlsa(); }

}  // namespace zv::platform
