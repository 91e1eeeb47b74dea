// Windows' rules for a path's text and for a search pattern, as the probe of the POSIX build
// follows them.
#include "windows_path_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cmdseek {
namespace {

const std::string smiley = "\xf0\x9f\x98\x80";  // U+1F600: two UTF-16 units

std::string repeated(const std::string& text, std::size_t times) {
  std::string result;
  for (std::size_t i = 0; i < times; ++i) result += text;
  return result;
}

TEST(WindowsPathRules, APathIsReadByItsText) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
      {"A/./B", "A/B"},
      {"gone/../A", "A"},  // though "gone" does not exist
      {"x*/../tool.exe", "tool.exe"},
      {"A/..", ""},  // the current folder
      {"A/.", "A"},
      {"A/tool.exe/.", "A/tool.exe"},
      {"/..", "/"},
      {"/tmp/a/../b", "/tmp/b"},
      {"../x", "../x"},  // above a relative start: the disk's parent
      {"..", ".."},
      {"./..", ".."},
      {"a/../..", ".."},
      {"a/../../x", "../x"},
      {"A./tool.exe", "A/tool.exe"},  // one trailing dot off a folder's name
      {"A../tool.exe", "A../tool.exe"},
      {"A.../x", "A.../x"},
      {"A /tool", "A /tool"},     // a folder keeps its trailing space
      {"tool.exe ", "tool.exe"},  // the last name loses its trailing dots and spaces
      {"tool. . ", "tool"},
      {"A//B", "A/B"},
      {"c../.", "c"},  // the last name left loses its trailing dots
      {"A /.", "A"},   // and its trailing spaces
      {"A./B/..", "A"},
      {".../x/..", std::nullopt},
      {"A/...", std::nullopt},  // "A\": no entry
      {"A/", std::nullopt},
  };
  for (const auto& [path, read] : cases) EXPECT_EQ(windowsReadingOf(path), read) << path;
}

// A path that Windows reads as it is written comes back as it is.
TEST(WindowsPathRules, APathWithNothingToReadStaysAsWritten) {
  for (const char* path : {"./tool.exe", "A/tool.exe", "/tmp/A/b.c/tool", "A../x", "t*.e?e", "A /x"})
    EXPECT_EQ(windowsReadingOf(path),
              path[0] == '.' && path[1] == '/' ? std::string(path + 2) : std::string(path))
        << path;
}

TEST(WindowsPathRules, PatternsMatchAsTheFileSystemsMatchNames) {
  struct Case {
    std::string pattern;
    std::string name;
    bool matches;
  };
  const std::string longRun(300, '*');
  const std::vector<Case> cases{
      {"*", "tool.exe", true},
      {"*", ".", true},
      {"t?ol.exe", "tool.exe", true},
      {"t?ol", "t\xc3\xa9ol", true},           // é: one UTF-16 unit
      {"t?ol", "t\xf0\x9f\x98\x80ol", false},  // 😀: two
      {"t??ol", "t\xf0\x9f\x98\x80ol", true},
      {"t?ol", "t\xffol", true},  // a byte that is no UTF-8 is one unit
      {"tool.*", "tool", true},   // as "dir tool.*" lists it
      {"tool.*", "tool.exe", true},
      {"tool.*", "toolx", false},
      {"too*.*", "tool", true},
      {"*.*", "tool", true},
      {"t*?l.exe", "tool.exe", true},
      {"t>>>.exe", "tool.exe", true},   // DOS_QM: one unit each
      {"t>>>>.exe", "tool.exe", true},  // and none at the dot
      {"t>.exe", "tool.exe", false},
      {"tool>", "tool", true},       // none at the end
      {"t<.exe", "tool.exe", true},  // DOS_STAR: up to the last dot
      {"t<.exe", "to.ol.exe", true},
      {"t<", "tool.exe", false},
      {"t<", "tool", true},
      {"tool\"", "tool", true},  // DOS_DOT: a dot, or nothing at the end
      {"tool\"", "tool.", true},
      {"tool\"exe", "tool.exe", true},
      {"tool\"", "toolx", false},
      {"[a]*", "[a]x", true},  // brackets are no pattern
      {"T*", "tool", false},   // letters in their case, as POSIX keeps names
      {longRun, "x", true},    // longer than any name, its stars empty but one
      // A name of at most 255 UTF-16 units; a pattern of any length, whose stars may be empty.
      {"*", std::string(255, 'a'), true},
      {"*", std::string(256, 'a'), false},
      {std::string(255, 'a'), std::string(255, 'a'), true},
      {std::string(256, 'a'), std::string(256, 'a'), false},
      {"to" + std::string(250, '*') + ".exe", "tool.exe", true},
      {"to" + std::string(250, '<') + ".exe", "tool.exe", true},
      {std::string(256, '?'), std::string(255, 'a'), false},
      {"*", repeated(smiley, 127) + "a", true},
      {"*", repeated(smiley, 128), false},
      {repeated(smiley, 127) + "*", repeated(smiley, 127) + "a", true},
      {repeated(smiley, 128) + "*", repeated(smiley, 128), false},
      // Bytes that are no UTF-8 are one unit each, equal only to themselves.
      {"??", "\xc9x", true},  // a lead byte that nothing follows takes no other byte
      {"?x", "\xc9x", true},
      {"???", "\xe0\x80\xae", true},  // an overlong "."
      {"tool.exe",
       "tool\xe0\x80\xae"
       "exe",
       false},
      {"*.exe",
       "tool\xe0\x80\xae"
       "exe",
       false},
      {"???", "\xed\xa0\x80", true},  // an encoded surrogate
      {"?", "\xed\xa0\x80", false},
      {"\x80", "\xc2\x80", false},
      {"\xc2\x80", "\x80", false},
      {"\x80", "\x80", true},
      {"?\x80", "\xf0\x90\x82\x80", false},  // U+10080, whose second half ends in 80
      {"\xff", "\xfe", false},
      // No lead byte below C2 (C0 and C1 could only make overlong forms), no overlong form of
      // four bytes, nothing past U+10FFFF: each such byte is a unit of its own, so that none
      // stands for a dot.
      {"tool.exe",
       "tool\xc0\xae"
       "exe",
       false},
      {"??", "\xc0\xae", true},
      {"?", "\xc1\xbf", false},
      {"tool.exe",
       "tool\xf0\x80\x80\xae"
       "exe",
       false},
      {"????", "\xf0\x80\x80\xae", true},
      {"????", "\xf4\x90\x80\x80", true},  // U+110000
      {"??", "\xf4\x90\x80\x80", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(windowsPatternMatches(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
}

// Each character at a boundary of UTF-8's forms is as many units as UTF-16 gives it, and equal
// only to itself.
TEST(WindowsPathRules, EveryUtf8BoundaryIsItsUnits) {
  const std::vector<std::pair<std::string, std::size_t>> characters{
      {"\xc2\x80", 1},          // U+0080
      {"\xc2\xb0", 1},          // U+00B0
      {"\xc3\xa9", 1},          // U+00E9
      {"\xdf\xbf", 1},          // U+07FF
      {"\xe0\xa0\x80", 1},      // U+0800
      {"\xe0\xa4\x85", 1},      // U+0905
      {"\xe0\xbf\xbf", 1},      // U+0FFF
      {"\xe1\x80\x80", 1},      // U+1000
      {"\xe8\x80\x80", 1},      // U+8000
      {"\xe8\x87\xaa", 1},      // U+81EA
      {"\xed\x9f\xbf", 1},      // U+D7FF
      {"\xee\x80\x80", 1},      // U+E000
      {"\xef\xbf\xbf", 1},      // U+FFFF
      {"\xf0\x90\x80\x80", 2},  // U+10000
      {"\xf0\x90\x90\x80", 2},  // U+10400: the same but for bit 10
      {"\xf0\x9f\x88\x80", 2},  // U+1F200
      {"\xf0\x9f\x98\x80", 2},  // U+1F600: the same but for bit 10
      {"\xf4\x8f\xbf\xbf", 2},  // U+10FFFF
  };
  for (const auto& [character, units] : characters) {
    const std::string name = "t" + character + "l";
    EXPECT_TRUE(windowsPatternMatches("t" + std::string(units, '?') + "l", name)) << name;
    EXPECT_FALSE(windowsPatternMatches("t" + std::string(units + 1, '?') + "l", name)) << name;
    if (units > 1) {
      EXPECT_FALSE(windowsPatternMatches("t" + std::string(units - 1, '?') + "l", name)) << name;
    }
    EXPECT_TRUE(windowsPatternMatches("t>" + std::string(units - 1, '>') + "l", name)) << name;
    for (const auto& [other, otherUnits] : characters)
      EXPECT_EQ(windowsPatternMatches(name, "t" + other + "l"), other == character) << name << " ~ " << other;
  }
}

}  // namespace
}  // namespace cmdseek
