// The probe of this build on a real folder: what each kind of candidate comes back as. Both
// builds run the same table; where they answer differently, both answers are written down.
#include "candidate_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fixture_files.h"

#ifdef _WIN32
#include <windows.h>

#include "under_wine.h"
constexpr bool onWindows = true;
using support::underWine;
std::string currentFolder() {
  char buffer[MAX_PATH + 1];
  const DWORD length = GetCurrentDirectoryA(MAX_PATH + 1, buffer);
  return length == 0 || length > MAX_PATH ? std::string() : std::string(buffer, length);
}
bool changeFolder(const std::string& folder) { return SetCurrentDirectoryA(folder.c_str()) != 0; }
#else
#include <unistd.h>

#include <climits>
constexpr bool onWindows = false;
bool underWine() { return false; }
std::string currentFolder() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}
bool changeFolder(const std::string& folder) { return chdir(folder.c_str()) == 0; }
#endif

namespace cmdseek {

void PrintTo(ProbeResult result, std::ostream* out) {
  *out << (result == ProbeResult::found      ? "found"
           : result == ProbeResult::notFound ? "notFound"
                                             : "folderUnsearchable");
}

namespace {

constexpr auto found = ProbeResult::found;
constexpr auto notFound = ProbeResult::notFound;
constexpr auto unsearchable = ProbeResult::folderUnsearchable;

// A folder of this test's own in the temporary folder, with a file, a folder and a deep folder.
class ProbeTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new std::string(blackbox::temporaryRoot() + "/cmdseek-probe-test");
    blackbox::removeTree(*root_);
    blackbox::createFile(*root_ + "/tool.exe");
    blackbox::createDirectories(*root_ + "/dir");
    blackbox::createFile(*root_ + "/" + deepFolder() + "/tool.exe");
    blackbox::createDirectories(*root_ + "/" + deepFolder() + "/dir");
  }
  static void TearDownTestSuite() {
    blackbox::removeTree(*root_);
    delete root_;
  }

  // 12 folders of 23 letters: every candidate in it is past MAX_PATH.
  static std::string deepFolder() {
    std::string folder;
    for (int i = 0; i < 12; ++i) folder += (i == 0 ? "" : "/") + std::string("abcdefghijklmnopqrstuvw");
    return folder;
  }
  // The root as a candidate writes it, with "\" on Windows.
  static std::string root() {
    std::string text = *root_;
    if constexpr (onWindows) {
      for (char& c : text) c = c == '/' ? '\\' : c;
    }
    return text;
  }
  static std::string deep() {
    std::string text = deepFolder();
    for (char& c : text) c = c == '/' ? '\\' : c;
    return root() + "\\" + text;
  }

  // A file whose candidate root\...\leaf is exactly `length` bytes, made of folders of up to
  // 200 bytes; the file itself is made only when `make` says so.
  static std::string candidateOfLength(std::size_t length, const std::string& leaf, bool make) {
    std::string relative;
    std::size_t size = root().size() + 1 + leaf.size();
    while (size < length) {
      std::size_t part = std::min<std::size_t>(200, length - size);
      if (part > 1 && length - size - part == 1) --part;  // never a last part of one byte: "\" alone
      relative += std::string(part - 1, 'p') + "/";
      size += part;
    }
    if (make) blackbox::createFile(*root_ + "/" + relative + leaf);
    for (char& c : relative) c = c == '/' ? '\\' : c;
    return root() + "\\" + relative + leaf;
  }

  static std::string* root_;
};

std::string* ProbeTest::root_ = nullptr;

struct ProbeCase {
  const char* title;
  std::string candidate;
  ProbeResult posix;
  ProbeResult windows;  // as Windows documents it
  // What Wine 8 answers where that differs (Wine 10 answers some as Windows does): under Wine
  // either is taken; the Windows column is for a Windows machine to confirm.
  std::optional<ProbeResult> wine = std::nullopt;
  // The other answer that Windows itself may give, where its versions differ.
  std::optional<ProbeResult> orOnWindows = std::nullopt;
};

TEST_F(ProbeTest, EachKindOfCandidate) {
  const std::vector<ProbeCase> cases{
      {"a file", root() + "\\tool.exe", found, found},
      {"a folder", root() + "\\dir", found, found},
      {"a pattern", root() + "\\t*.e?e", found, found},
      {"a pattern matching nothing", root() + "\\x*", notFound, notFound},
      {"a missing file in a folder that exists", root() + "\\dir\\tool.exe", notFound, notFound},
      // lstat cannot tell a missing folder from a missing file without a second call.
      {"a missing folder", root() + "\\gone\\tool.exe", notFound, unsearchable},
      {"a pattern in a missing folder", root() + "\\gone\\t*", unsearchable, unsearchable},
      // Windows: ERROR_DIRECTORY; Wine: ERROR_INVALID_NAME, a miss.
      {"a file used as a folder", root() + "\\tool.exe\\x.exe", unsearchable, unsearchable, notFound},
      {"a trailing separator", root() + "\\dir\\", notFound, notFound},
      {"a last component \"..\" out of a folder that exists", root() + "\\dir\\..", found, found},
      // ".." is resolved by the text, though "gone" does not exist.
      {"a last component \"..\" out of a missing folder", root() + "\\gone\\..", found, found},
      {"a file in a deep folder", deep() + "\\tool.exe", found, found},
      {"a pattern in a deep folder", deep() + "\\to?l.*", found, found},
      {"a missing file in a deep folder", deep() + "\\x.exe", notFound, notFound},
      {"a missing folder in a deep folder", deep() + "\\gone\\tool.exe", notFound, unsearchable},
      {"a deep folder written with \"..\"", deep() + "\\gone\\..\\tool.exe", found, found},
      // "\\?\" hands the path to the file system as it is, short or deep; POSIX has no such form.
      {"\\\\?\\ and a file", "\\\\?\\" + root() + "\\tool.exe", notFound, found},
      {"\\\\?\\ and a deep file", "\\\\?\\" + deep() + "\\tool.exe", notFound, found},
      {"\\\\?\\ takes \"..\" as a name", "\\\\?\\" + root() + "\\dir\\..\\tool.exe", notFound, notFound},
      {"\\\\?\\ takes \"..\" as a name, deep", "\\\\?\\" + deep() + "\\dir\\..\\tool.exe", notFound,
       notFound},
      // Wine takes a "/" before the last component as a separator all the same.
      {"\\\\?\\ takes \"/\" as a name", "\\\\?\\" + root() + "/tool.exe", notFound, notFound, found},
      {"\\\\?\\ takes \"/\" as a name, deep", "\\\\?\\" + deep() + "/tool.exe", notFound, notFound, found},
      {"\\??\\ and a file", "\\??\\" + root() + "\\tool.exe", notFound, found},
      {"\\??\\ and a deep file", "\\??\\" + deep() + "\\tool.exe", notFound, found},
      // "\\.\" is resolved as any path is (POSIX reads "//./" as the root).
      {"\\\\.\\ and a file", "\\\\.\\" + root() + "\\dir\\..\\tool.exe", found, found},
      {"\\\\.\\ and a deep file", "\\\\.\\" + deep() + "\\x\\..\\tool.exe", found, found},
      // The endings that the deep twins are compared on, each with its own answer.
      {"a name in other letters", root() + "\\TOOL.EXE", notFound, found},
      {"a trailing dot", root() + "\\tool.exe.", found, found},
      {"a trailing space", root() + "\\tool.exe ", found, found},
      {"\".\" on the way", root() + "\\.\\tool.exe", found, found},
      {"\"/\" as the separator", root() + "/tool.exe", found, found},
      {"\"/\" and \"..\"", root() + "\\dir/../tool.exe", found, found},
      {"a last name of three dots", root() + "\\dir\\...", notFound, notFound},
      // A device is found in any folder, where the name is a device's (Windows 11 no longer
      // reads one with an extension so: there "nul.exe" is a file that does not exist); Wine
      // finds none in a missing folder.
      {"a device name with an extension", root() + "\\nul.exe", notFound, found, std::nullopt, notFound},
      {"a device name in a missing folder", root() + "\\gone\\nul.exe", notFound, found, unsearchable,
       unsearchable},
      {"a device name", root() + "\\dir\\con", notFound, found},
  };
  const bool wine = underWine();
  for (const ProbeCase& c : cases) {
    const ProbeResult answer = candidateExists(c.candidate);
    if (onWindows && wine && c.wine && answer == *c.wine) continue;
    if (onWindows && !wine && c.orOnWindows && answer == *c.orOnWindows) continue;
    EXPECT_EQ(answer, onWindows ? c.windows : c.posix) << c.title << ": " << c.candidate;
  }
}

// The deep folder holds what the root holds: whatever the file search makes of a candidate,
// it must make the same of its deep twin, in each form of path.
TEST_F(ProbeTest, ADeepCandidateAnswersAsItsShortTwin) {
  for (const char* form : {"", "\\\\?\\", "\\??\\", "\\\\.\\"}) {
    for (const char* rest : {"\\tool.exe",
                             "\\TOOL.EXE",
                             "\\t*.e?e",
                             "\\x.exe",
                             "\\dir",
                             "\\dir\\..\\tool.exe",
                             "\\gone\\..\\tool.exe",
                             "\\gone\\tool.exe",
                             "\\tool.exe.",
                             "\\tool.exe ",
                             "\\.\\tool.exe",
                             "/tool.exe",
                             "\\dir/../tool.exe",
                             "\\tool.exe\\x",
                             "\\nul.exe",
                             "\\gone\\nul.exe",
                             "\\dir\\con",
                             "\\dir\\",
                             "\\dir\\...",
                             "\\dir\\..",
                             // Patterns, whose last component loses its trailing dots and
                             // spaces as any other's does.
                             "\\to*.exe ",
                             "\\t?ol.exe  ",
                             "\\to*. ",
                             "\\too*.exe . ",
                             "\\tool.ex? ",
                             "\\dir\\..\\too*.exe ",
                             "\\t>.",
                             "\\t<.",
                             "\\t\".",
                             "\\to>l.exe "}) {
      const std::string shortTwin = form + root() + rest;
      const std::string deepTwin = form + deep() + rest;
      EXPECT_EQ(candidateExists(deepTwin), candidateExists(shortTwin)) << shortTwin;
    }
  }
}

// A relative candidate that is short, but whose full path from the current folder is past
// MAX_PATH: found, and a pattern at that length too.
TEST_F(ProbeTest, ARelativeCandidateDeepOnlyFromTheCurrentFolder) {
  const std::string here = std::string(180, 'h');
  const std::string relative = std::string(40, 'a') + "/" + std::string(40, 'b') + "/" + std::string(40, 'c');
  blackbox::createFile(*root_ + "/" + here + "/" + relative + "/tool.exe");
  const std::string before = currentFolder();
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(changeFolder(root() + (onWindows ? "\\" : "/") + here));
  std::string candidate = relative + "/tool.exe";
  for (char& c : candidate) c = c == '/' ? '\\' : c;
  EXPECT_GT(root().size() + here.size() + candidate.size(), 260u);
  EXPECT_EQ(candidateExists(candidate), found) << candidate;
  EXPECT_EQ(candidateExists(candidate.substr(0, candidate.size() - 8) + "to?l.*"), found);
  EXPECT_EQ(candidateExists(candidate.substr(0, candidate.size() - 8) + "x.exe"), notFound);
  EXPECT_TRUE(changeFolder(before));
}

// Each side of the length the platform's narrow calls take: MAX_PATH less the NUL on Windows,
// PATH_MAX less the NUL on POSIX. On Windows a candidate past it is searched all the same; on
// POSIX the system refuses it.
TEST_F(ProbeTest, AtAndPastTheLengthLimit) {
  const std::size_t limit = onWindows ? 259 : 4095;
  const ProbeResult past = onWindows ? found : notFound;
  for (const auto& [length, expected] : std::vector<std::pair<std::size_t, ProbeResult>>{
           {limit - 1, found}, {limit, found}, {limit + 1, past}, {limit + 2, past}}) {
    // POSIX cannot make what it cannot name.
    const std::string candidate = candidateOfLength(length, "tool.exe", expected == found);
    ASSERT_EQ(candidate.size(), length);
    EXPECT_EQ(candidateExists(candidate), expected) << "length " << length;
    EXPECT_EQ(candidateExists(candidate.substr(0, candidate.size() - 4) + ".bat"), notFound)
        << "length " << length;
  }
}

// Where only the spelling of a candidate crosses the length limit ("\\" + letters + "\\.."
// before its last component), the answer is the short spelling's, on each side of the limit.
TEST_F(ProbeTest, ASpellingPastTheLengthLimitAnswersAsTheShortOne) {
  const std::size_t limit = onWindows ? 259 : 4095;
  for (const std::string last : {"tool.exe", "to*.exe ", "t?ol.exe  ", "too*.exe . ", "tool.ex? ", "x*.exe"}) {
    const ProbeResult shortAnswer = candidateExists(root() + "\\" + last);
    for (std::size_t length = limit - 1; length <= limit + 2; ++length) {
      const std::size_t fixed = root().size() + 1 + 4 + last.size();
      ASSERT_LT(fixed, length);
      const std::string candidate = root() + "\\" + std::string(length - fixed, 'y') + "\\..\\" + last;
      ASSERT_EQ(candidate.size(), length);
      EXPECT_EQ(candidateExists(candidate), shortAnswer) << "[" << last << "] at " << length << " bytes";
    }
  }
}

}  // namespace
}  // namespace cmdseek
