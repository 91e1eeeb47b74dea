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
    const char* pattern;
    const char* name;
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
      {"[a]*", "[a]x", true},         // brackets are no pattern
      {"T*", "tool", false},          // letters in their case, as POSIX keeps names
      {longRun.c_str(), "x", false},  // longer than any name may be
  };
  for (const Case& c : cases)
    EXPECT_EQ(windowsPatternMatches(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
}

}  // namespace
}  // namespace cmdseek
