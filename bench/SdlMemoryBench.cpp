// Peak memory of the program in a real window, as the README starts it, with each of the grown-ups'
// windows open and in the scenes that hold the most pictures, each run driven by an input script:
//   menu, gate        the grown-ups' gate open over the main menu;
//   menu, settings    the settings window, the gate passed with its right answer (read from a
//                     headless run of the same seed first);
//   menu, rate        the menu's rate question (the app's own dialog);
//   N, rate window    the N scene's next button with a network and no answer stored: the rate window;
//   colouring book    taps on every brush and then on every part of the picture, picture after picture
//                     (0.3 s a tap), for --colouring SECONDS of real time (default 300: five minutes);
//   Find the letter   a whole game, the golden test's script, and 20 s of its balloons;
//   Find the picture  a whole game, every card tapped in turn each round (a wrong one is only judged
//                     wrong), and its balloons;
//   Pictures to letters, Compose the word  a whole game: every piece dragged to every frame in turn,
//                     round after round (a wrong drop flies back), until well after the last round,
//                     then 20 s of its balloons;
//   colouring book, one picture  the first picture coloured part by part to its cheer, and 20 s after.
// Each figure is the largest resident size of the program's process over its run (wait4's
// ru_maxrss), the largest of --runs runs (default 1). With --vs OTHER a second build is run beside it,
// case by case, in the same run, and both columns are printed.
// Usage: xvfb-run -a -s '-screen 0 1280x800x24' SdlMemoryBench [--app PROGRAM] [--vs PROGRAM]
//        [--runs N] [--colouring SECONDS] [--only SUBSTRING]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "BenchProcess.h"

namespace {
namespace fs = std::filesystem;

// Runs argv with no output; its peak resident size in KiB, or -1 if it did not end well.
long PeakKb(const std::vector<std::string>& argv) {
  const pid_t pid = zvbench::SpawnQuiet(argv);
  if (pid < 0) return -1;
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return ru.ru_maxrss;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The assets the program finds from its place in the build tree.
fs::path AssetsNear(const fs::path& exe) {
  for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
    if (fs::exists(p / "assets" / "scenes" / "list.json")) return p / "assets";
  return {};
}

std::string Tap(double t, const std::string& target) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", t);
  return std::string(buf) + " tap " + target + "\n";
}

// The gate's right answer for this seed, from a headless run that opens it: the button whose label
// is the sum or difference of the question.
std::string GateAnswer(const std::string& app, const std::string& dir, const std::string& seed) {
  const std::string script = dir + "/gate.txt", trace = dir + "/gate.jsonl";
  std::ofstream(script) << Tap(2.5, "Settings");
  PeakKb({app, "--headless", "--prefs", dir + "/probe.json", "--seed", seed, "--lang", "English", "--until", "3",
          "--script", script, "--trace", trace});
  const std::string t = ReadAll(trace);
  std::smatch m;
  static const std::regex question(R"re("obj":"ParentControl/Okno/Panel/Vopros",("id":\d+,)?"text":"(\d+)([-+])(\d+)=)re");
  if (!std::regex_search(t, m, question)) return "";
  const int answer = m[3] == "-" ? std::stoi(m[2]) - std::stoi(m[4]) : std::stoi(m[2]) + std::stoi(m[4]);
  for (int i = 0; i < 3; ++i) {
    const std::string b = "ParentControl/Okno/Panel/Otvet" + std::to_string(i);
    const std::regex label("\"obj\":\"" + b + "/Label\",(\"id\":\\d+,)?\"text\":\"" + std::to_string(answer) + "\"");
    if (std::regex_search(t, label)) return b;
  }
  return "";
}

// The parts of a colouring picture, in the order of its template.
std::vector<std::string> Parts(const fs::path& assets, const std::string& name) {
  static const std::regex part(R"re("name"\s*:\s*"(Chast\d+)")re");
  const std::string text = ReadAll((assets / "resources" / (name + ".prefab.json")).string());
  std::vector<std::string> parts;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), part); it != std::sregex_iterator(); ++it)
    if (std::find(parts.begin(), parts.end(), (*it)[1].str()) == parts.end()) parts.push_back((*it)[1]);
  return parts;
}

// Every brush, then every part of the picture after each brush, then next: picture after picture
// for `seconds`.
std::string ColouringScript(const fs::path& assets, double seconds) {
  std::string s;
  double t = 1.0;
  while (t < seconds) {
    for (char letter = 'A'; letter <= 'Z' && t < seconds; ++letter) {
      const std::string name = std::string("Kartinka_") + letter;
      const std::vector<std::string> parts = Parts(assets, name);
      for (int k = 0; k < 8 && t < seconds; ++k) {
        s += Tap(t, "Kisti/Kist" + std::to_string(k));
        t += 0.3;
        for (auto& p : parts) {
          s += Tap(t, "Kartinki/" + name + "/" + p);
          t += 0.3;
        }
      }
      s += Tap(t, "Next");
      t += 1.0;
    }
  }
  return s;
}

// Every piece dragged to every frame in turn, 0.8 s apart, from 3 s to `last`: each round's pieces
// all find their frames, whatever the round shows.
std::string DragEverything(const std::string& piece, const std::string& frame, int pieces, int frames, double last) {
  std::string s;
  char buf[160];
  for (double t = 3; t < last;)
    for (int f = 0; f < frames; ++f)
      for (int p = 0; p < pieces; ++p, t += 0.8) {
        std::snprintf(buf, sizeof buf, "%.2f drag %s%d%s %s%d\n", t, piece.c_str(), p,
                      piece.find("Slot") != std::string::npos ? "/Kartinka" : "", frame.c_str(), f);
        s += buf;
      }
  return s;
}

struct Case {
  std::string name;
  std::vector<std::string> args;  // after the program and its settings file
  std::string script;
  bool freshPrefs = false;  // the settings file removed before each run (a first start)
};

}  // namespace

int main(int argc, char** argv) {
  fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
  std::string app = (here.parent_path() / "zoravik").string(), vs, only;
  int runs = 1;
  double colouring = 300;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool more = i + 1 < argc;
    if (a == "--app" && more) app = fs::absolute(argv[++i]).string();
    else if (a == "--vs" && more) vs = fs::absolute(argv[++i]).string();
    else if (a == "--runs" && more) runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--colouring" && more) colouring = std::max(10.0, std::atof(argv[++i]));
    else if (a == "--only" && more) only = argv[++i];
    else {
      std::fprintf(stderr, "unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "needs a display: run it under xvfb-run\n");
    return 1;
  }
  const fs::path assets = AssetsNear(fs::path(app));
  if (assets.empty()) {
    std::fprintf(stderr, "no assets found near %s\n", app.c_str());
    return 1;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string dir = (fs::temp_directory_path() / ("zoravik-bench-memory-" + std::to_string(getpid()))).string();
  fs::create_directories(dir);
  const std::string seed = "5";

  std::vector<Case> cases;
  cases.push_back({"menu, gate open", {"--seed", seed, "--until", "8"}, Tap(2.5, "Settings")});
  const std::string answer = GateAnswer(app, dir, seed);
  if (answer.empty()) std::fprintf(stderr, "the gate's answer was not found: the settings case is left out\n");
  else
    cases.push_back({"menu, settings open", {"--seed", seed, "--until", "10"}, Tap(2.5, "Settings") + Tap(4, answer)});
  cases.push_back({"menu, rate dialog open", {"--seed", seed, "--until", "7"}, Tap(2.5, "Rate")});
  cases.push_back({"N, rate window open", {"--scene", "N", "--network", "on", "--seed", seed, "--until", "8"},
                   Tap(3, "Intro/Next"), true});
  {
    char until[32];
    std::snprintf(until, sizeof until, "%.0f", colouring);
    cases.push_back({"colouring book, " + std::string(until) + " s of taps",
                     {"--scene", "Raskraska", "--seed", seed, "--until", until}, ColouringScript(assets, colouring)});
  }
  {
    std::string game;
    std::ifstream in(std::string(ZV_TEST_DATA) + "/golden/menu-and-find-the-letter.txt");
    for (std::string line; std::getline(in, line);)
      if (line.find("key back") == std::string::npos) game += line + "\n";
    cases.push_back({"Find the letter, whole game", {"--seed", "7", "--lang", "English", "--until", "77"}, game, true});
  }
  {
    // Ten rounds; a round takes a few seconds after its right card.
    std::string game;
    double t = 3;
    for (int round = 0; round < 10; ++round)
      for (int c = 0; c < 4; ++c, t += 1.5) game += Tap(t, "Cards/Card" + std::to_string(c));
    cases.push_back({"Find the picture, whole game", {"--scene", "NaidiKartinku", "--seed", seed, "--until",
                                                      std::to_string(static_cast<int>(t) + 20)},
                     game});
  }

  // With this seed, played so, the balloons come at about 83 s (Pictures to letters) and 139 s
  // (Compose the word); the drags go on a little past that.
  cases.push_back({"Pictures to letters, whole game", {"--scene", "NaidiKartinki", "--seed", seed, "--until", "112"},
                   DragEverything("Sloty/Slot", "Ramki/Ramka", 3, 3, 92)});
  cases.push_back({"Compose the word, whole game", {"--scene", "SostavSlovo", "--seed", seed, "--until", "162"},
                   DragEverything("Slovo/Bukva", "Slovo/Ramka", 4, 4, 146)});
  {
    // A brush, then a part, each part of the first picture in turn: the last one finishes it.
    std::string game;
    double t = 1;
    const std::vector<std::string> parts = Parts(assets, "Kartinka_A");
    for (std::size_t k = 0; k < parts.size(); ++k, t += 0.8)
      game += Tap(t, "Kisti/Kist" + std::to_string(k % 8)) + Tap(t + 0.3, "Kartinki/Kartinka_A/" + parts[k]);
    cases.push_back({"colouring book, one picture", {"--scene", "Raskraska", "--seed", seed, "--until",
                                                      std::to_string(static_cast<int>(t) + 22)},
                     game, true});
  }

  std::vector<std::string> builds{app};
  if (!vs.empty()) builds.push_back(vs);
  std::printf("peak resident memory, MiB (largest of %d run%s)\n", runs, runs > 1 ? "s" : "");
  std::printf("%-40s %12s%s\n", "case", "this build", vs.empty() ? "" : "   --vs build");
  for (const Case& c : cases) {
    if (!only.empty() && c.name.find(only) == std::string::npos) continue;
    const std::string script = dir + "/script.txt";
    std::ofstream(script) << c.script;
    std::vector<long> peak(builds.size(), 0);
    for (int r = 0; r < runs; ++r)
      for (std::size_t b = 0; b < builds.size(); ++b) {
        const std::string prefs = dir + "/prefs" + std::to_string(b) + ".json";
        std::error_code ec;
        if (c.freshPrefs || r == 0) fs::remove(prefs, ec);
        std::vector<std::string> argv{builds[b], "--prefs", prefs, "--script", script};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const long kb = PeakKb(argv);
        peak[b] = kb < 0 || peak[b] < 0 ? -1 : std::max(peak[b], kb);
      }
    std::printf("%-40s", c.name.c_str());
    for (long kb : peak)
      if (kb < 0) std::printf(" %12s", "failed");
      else std::printf(" %12.1f", static_cast<double>(kb) / 1024.0);
    std::printf("\n");
    std::fflush(stdout);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
