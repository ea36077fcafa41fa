// Stored flags: booleans kept in the settings store as the integers 1 and 0.
#include <gtest/gtest.h>

#include "platform/Settings.h"
#include "shell/StoredFlags.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;

class StoredFlagsTest : public zvtest::EngineFixture {};

// A key never written gives the default; a stored 0 is false; any other stored integer is true.
TEST_F(StoredFlagsTest, GetBoolReadsStoredIntegers) {
  struct Case {
    const char* what;
    bool stored;
    int value;
    bool defaultValue;
    bool expected;
  };
  const Case cases[] = {
      {"absent, default true", false, 0, true, true},   {"absent, default false", false, 0, false, false},
      {"0 with default true", true, 0, true, false},    {"1 with default false", true, 1, false, true},
      {"7 with default false", true, 7, false, true},   {"-1 with default false", true, -1, false, true},
  };
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::string key = "flag" + std::to_string(n++);
    if (k.stored) Prefs::SetInt(key, k.value);
    EXPECT_EQ(GetBool(key, k.defaultValue), k.expected);
  }
}

// SetBool stores the integer 1 or 0, which GetBool then reads whatever its default.
TEST_F(StoredFlagsTest, SetBoolStoresOneOrZero) {
  SetBool("MusicOn", true);
  EXPECT_EQ(Prefs::GetInt("MusicOn", -5), 1);
  EXPECT_TRUE(GetBool("MusicOn", false));
  SetBool("MusicOn", false);
  EXPECT_EQ(Prefs::GetInt("MusicOn", -5), 0);
  EXPECT_FALSE(GetBool("MusicOn", true));
  auto prefs = Trace("pref");
  ASSERT_EQ(prefs.size(), 2u);
  EXPECT_EQ(prefs[0]["value"], 1);
  EXPECT_EQ(prefs[1]["value"], 0);
}

}  // namespace
