// The command line's reader on any words (the input split at its zero bytes): a fault is a message,
// and what it takes is within what the program runs on.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/App.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) args.emplace_back();
    else args.back() += static_cast<char>(data[i]);
  }
  zv::AppOptions o;
  std::string error;
  if (!zv::ParseArgs(args, o, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (o.fps < 1 || o.fps > 10000 || !std::isfinite(o.at) || !std::isfinite(o.sceneReadyDelay) || o.sceneReadyDelay < 0 ||
      (o.until && (!std::isfinite(*o.until) || *o.until < 0 || *o.until > 1000000)))
    std::abort();
  return 0;
}
