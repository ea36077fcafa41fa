// The whole trace of one fixed run, pinned by its hash: the menu, a whole game of Find the letter
// (a wrong tap, a picture tap, ten right taps, a burst balloon) and Back to the menu. A change that
// alters behaviour changes the hash and must update it knowingly, with the trace file beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "support/Headless.h"

namespace {

const std::string kGolden = std::string(ZV_TEST_DATA) + "/golden/menu-and-find-the-letter";
constexpr std::uint64_t kPinnedHash = 0x443ef470329d8c9bull;

std::uint64_t Fnv1a(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The pinned file and the pinned hash agree, and the run gives exactly that trace.
TEST(GoldenTrace, MenuAndAWholeFindTheLetterGame) {
  const std::string expected = zvtest::ReadFile(kGolden + ".trace.jsonl");
  ASSERT_FALSE(expected.empty()) << "no pinned trace " << kGolden << ".trace.jsonl";
  EXPECT_EQ(Fnv1a(expected), kPinnedHash) << "the pinned trace file and the pinned hash differ";

  zvtest::Run run = zvtest::RunHeadless({"--seed", "7", "--lang", "English", "--until", "75.9", "--trace-objects"},
                                        zvtest::ReadFile(kGolden + ".txt"));
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  const std::uint64_t got = Fnv1a(run.traceText);
  if (got == kPinnedHash) return;

  const std::string out = testing::TempDir() + "golden-actual.trace.jsonl";
  zvtest::WriteFile(out, run.traceText);
  const auto a = Lines(expected), b = Lines(run.traceText);
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  char hash[32];
  std::snprintf(hash, sizeof hash, "0x%016llx", static_cast<unsigned long long>(got));
  ADD_FAILURE() << "the trace changed (hash " << hash << ", written to " << out << ")\nfirst difference at line "
                << i + 1 << ":\n  pinned: " << (i < a.size() ? a[i] : "(end)")
                << "\n  now:    " << (i < b.size() ? b[i] : "(end)");
}

}  // namespace
