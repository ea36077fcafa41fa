// The escaping of the support mail and the check of the support address.
#include "shell/SupportMail.h"

#include <gtest/gtest.h>

namespace {

// The seven bytes kept as they are: - . _ ~ ( ) *. Hex digits are lowercase, a space becomes %20
// and not +, and escaping goes byte by byte, so the two UTF-8 bytes of "П" give %d0%9f.
TEST(SupportMail, EscapesEveryByteButLettersDigitsAndSeven) {
  struct Case {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"a b", "a%20b"},
      {"\n", "%0a"},
      {"x: y, z", "x%3a%20y%2c%20z"},
      {"1+1", "1%2b1"},
      {"-._~()*", "-._~()*"},
      {"?&=%#/@!'\"", "%3f%26%3d%25%23%2f%40%21%27%22"},
      {"\x7f\t", "%7f%09"},
      {"П", "%d0%9f"},
      {"Az09", "Az09"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(zv::MyEscapeURL(c.text), c.escaped) << c.text;
}

// Characters with a meaning in a mailto link (? & %), line breaks and commas must fail, since they
// could add headers or recipients. The domain needs a dot and no empty label.
TEST(SupportMail, OnlyOnePlainAddressIsASupportAddress) {
  struct Case {
    const char* address;
    bool ok;
  } cases[] = {
      {"support@zoravik.example", true},
      {"first.last-x_1@mail.example.org", true},
      {"support@zoravik.example?subject=x", false},
      {"a@b.example&cc=c@d.example", false},
      {"a%40b.example", false},
      {"a@b.example\n", false},
      {"a@b.example\r\nBcc: c@d.example", false},
      {"a@b.example,c@d.example", false},
      {"a b@c.example", false},
      {"a@@b.example", false},
      {"@b.example", false},
      {"a@", false},
      {"a@localhost", false},
      {"a@.example", false},
      {"a@b..example", false},
      {"a@-b.example", false},
      {".a@b.example", false},
      {"mailto:a@b.example", false},
      {"", false},
      {"\xd0\x9f@b.example", false},
  };
  for (const Case& c : cases) EXPECT_EQ(zv::IsSupportMailAddress(c.address), c.ok) << c.address;
  // 65 characters before the @ is one over the mail standard's limit of 64; the rest is valid, so
  // only length can fail it.
  EXPECT_FALSE(zv::IsSupportMailAddress(std::string(65, 'a') + "@b.example"));
  // The 250-character label makes a 258-character domain, too long both as a label (63) and as a
  // whole name (253).
  EXPECT_FALSE(zv::IsSupportMailAddress("a@" + std::string(250, 'b') + ".example"));
}

}  // namespace
