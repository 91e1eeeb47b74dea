/*
 * Runs the lookup against scripted probes instead of a disk and checks the answer, the failure
 * text and the exact list of candidates asked about. Table rows supply directories, extensions, a
 * name and the probe's replies; one parameterized test feeds them to resolveWith and then compares
 * what the probe recorded. Plain tests cover what the table does not: which last components name
 * no entry of their folder, a probe that throws, and the bytes of the not-found message. The order
 * of the probes matters as much as the result, because it decides which of several matching files
 * wins.
 */
#include "resolver.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace cmdseek {
namespace {

using Strings = std::vector<std::string>;

// Remembers every candidate it is asked about, finds only those it was told exist, and
// answers for those it was told so that their folder cannot be searched.
struct RecordingProbe {
  // Compared as whole strings, so letter case, doubled backslashes and "/" count: "C:\A\tool.exe2"
  // in a row does not make "C:\A\tool.exe" exist.
  std::set<std::string> existing;
  // Holds full candidates, not folders. A row also lists candidates that should never be asked
  // about, such as "N:\gone\tool.bat", so that a needless second question gets a consistent reply
  // and shows up only as an extra probe.
  std::set<std::string> inUnsearchableFolders;
  // A vector keeps order and repeats, so a candidate asked about twice is seen as such.
  Strings probed;
  // The test reads the record from its own object afterwards, so the lookup has to call that
  // object and not a copy of it.
  ProbeResult operator()(const std::string& candidate) {
    // Recorded before the reply is chosen, so the candidate that ends the search is in the list as
    // well.
    probed.push_back(candidate);
    // Checked first: a candidate in both sets counts as found.
    if (existing.count(candidate) != 0) return ProbeResult::found;
    if (inUnsearchableFolders.count(candidate) != 0) return ProbeResult::folderUnsearchable;
    return ProbeResult::notFound;
  }
};

// One row of the table, filled by position, so a new field in the middle would shift the values of
// the rows. Each row sets either an answer or a failure text, and the test takes a non-empty
// failure to mean that nothing may be found.
struct ResolveCase {
  // Also the test's name suffix, so it must be unique and made of letters, digits or underscores
  // only, as GoogleTest demands.
  const char* title;
  // Walked in full for one extension before the next extension starts.
  Strings directories;
  // The outer order of the search. It is not used for a name that contains a dot anywhere, even in
  // a directory part: "..\bin\tool" is probed as it stands.
  Strings extensions;
  std::string name;
  std::set<std::string> existing;
  // The complete expected sequence. Leaving a candidate out claims that it is not asked about, as
  // after a first hit or in a folder already known to be unsearchable.
  Strings probes;
  std::string answer;   // the path found, or
  std::string failure;  // the failure text when nothing is found
  // Last and defaulted, so rows without such folders can leave it out.
  std::set<std::string> inUnsearchableFolders = {};
};

// Two directories and two extensions are the least that show which one varies faster: "tool" gives
// ".\tool.exe", "C:\A\tool.exe", ".\tool.bat", "C:\A\tool.bat". The plain tests below use the same
// lists.
const Strings kDirs{".", "C:\\A"};
const Strings kExts{".exe", ".bat"};

// A failing case is named by its title, not by its bytes.
void PrintTo(const ResolveCase& c, std::ostream* out) { *out << c.title; }

// Adds no state, since the row carries everything. The plain TESTs below share only the name: TEST
// derives from testing::Test, and the rows run under the prefixed suite name Cases/ResolveTest.
class ResolveTest : public testing::TestWithParam<ResolveCase> {};

// Handles both outcomes in one body: a returned path is checked against the answer, a
// LookupFailure against the failure text. Any other exception escapes and GoogleTest reports it as
// a failed test.
TEST_P(ResolveTest, ProbesInOrderAndAnswersTheComposedCandidate) {
  const ResolveCase& c = GetParam();
  // Aggregate initialization in field order; the last braces start the record empty.
  RecordingProbe probe{c.existing, c.inUnsearchableFolders, {}};
  try {
    const std::string answer = resolveWith(c.directories, c.extensions, c.name, probe);
    // Non-fatal, so after a wrong outcome the probe list is still compared, and that usually shows
    // where the search went astray.
    EXPECT_TRUE(c.failure.empty()) << "found " << answer;
    EXPECT_EQ(answer, c.answer);
  } catch (const LookupFailure& failure) {
    EXPECT_FALSE(c.failure.empty()) << "failed with " << failure.what();
    // The right side is a std::string, so this compares text and not pointers.
    EXPECT_EQ(failure.what(), c.failure);
  }
  // Outside the try block so that it runs after a hit and after a failure alike.
  EXPECT_EQ(probe.probed, c.probes);
}

// The later rows combine unsearchable folders with odd names. In UnsearchableFolderIsAskedOnce
// three directories and three extensions make nine candidates, but seven probes: "N:\gone" drops
// out after its first reply. In NameWithAFolderNamesAnotherFolder the folder given up is
// "C:\A\sub", so "C:\B\sub" is still asked for ".bat". In DotsAndSpacesNameTheFolderItself "\x"
// rules out both "tool" folders, yet the "\. ." candidates are asked because their last component
// is no entry of that folder. The lambda turns each title into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveTest,
    testing::Values(ResolveCase{"ExtensionMajor",
                                kDirs,
                                kExts,
                                "tool",
                                {},
                                {".\\tool.exe", "C:\\A\\tool.exe", ".\\tool.bat", "C:\\A\\tool.bat"},
                                "",
                                "Could Not Find File In path:: tool"},
                    ResolveCase{"FoundWithTheSecondExtension",
                                kDirs,
                                kExts,
                                "tool",
                                {"C:\\A\\tool.bat", "C:\\A\\tool.exe2"},
                                {".\\tool.exe", "C:\\A\\tool.exe", ".\\tool.bat", "C:\\A\\tool.bat"},
                                "C:\\A\\tool.bat",
                                ""},
                    ResolveCase{"FirstHitStopsTheSearch",
                                kDirs,
                                kExts,
                                "tool",
                                {".\\tool.exe", "C:\\A\\tool.exe"},
                                {".\\tool.exe"},
                                ".\\tool.exe",
                                ""},
                    ResolveCase{"DottedNameGetsNoExtension",
                                kDirs,
                                kExts,
                                "tool.exe",
                                {".\\tool.exe.exe"},
                                {".\\tool.exe", "C:\\A\\tool.exe"},
                                "",
                                "Could Not Find File In path:: tool.exe"},
                    ResolveCase{"UnknownSuffixIsStillADot",
                                kDirs,
                                kExts,
                                "readme.txt",
                                {"C:\\A\\readme.txt"},
                                {".\\readme.txt", "C:\\A\\readme.txt"},
                                "C:\\A\\readme.txt",
                                ""},
                    ResolveCase{"DotInADirectoryPart",
                                kDirs,
                                kExts,
                                "..\\bin\\tool",
                                {},
                                {".\\..\\bin\\tool", "C:\\A\\..\\bin\\tool"},
                                "",
                                "Could Not Find File In path:: ..\\bin\\tool"},
                    ResolveCase{"TrailingBackslashIsKept",
                                {"C:\\A\\"},
                                kExts,
                                "tool.exe",
                                {"C:\\A\\\\tool.exe"},
                                {"C:\\A\\\\tool.exe"},
                                "C:\\A\\\\tool.exe",
                                ""},
                    ResolveCase{"AbsoluteNameIsJoinedToo",
                                kDirs,
                                kExts,
                                "C:\\x\\tool.exe",
                                {},
                                {".\\C:\\x\\tool.exe", "C:\\A\\C:\\x\\tool.exe"},
                                "",
                                "Could Not Find File In path:: C:\\x\\tool.exe"},
                    ResolveCase{"EmptyNameTriesTheExtensionsAlone",
                                kDirs,
                                kExts,
                                "",
                                {},
                                {".\\.exe", "C:\\A\\.exe", ".\\.bat", "C:\\A\\.bat"},
                                "",
                                "Could Not Find File In path:: "},
                    ResolveCase{"ExtensionCaseAsListed",
                                kDirs,
                                {".COM", ".EXE"},
                                "tool",
                                {"C:\\A\\tool.EXE"},
                                {".\\tool.COM", "C:\\A\\tool.COM", ".\\tool.EXE", "C:\\A\\tool.EXE"},
                                "C:\\A\\tool.EXE",
                                ""},
                    ResolveCase{"NoExtensionsNoProbe",
                                kDirs,
                                {},
                                "tool",
                                {".\\tool"},
                                {},
                                "",
                                "Could Not Find File In path:: tool"},
                    ResolveCase{"NoDirectoriesNoProbe",
                                {},
                                kExts,
                                "tool.exe",
                                {},
                                {},
                                "",
                                "Could Not Find File In path:: tool.exe"},
                    // An extension without a dot makes a name without one; it is searched in the
                    // directories like any other, never extended again.
                    ResolveCase{"UndottedExtensionIsOneDirectorySearch",
                                kDirs,
                                {"x", ".exe"},
                                "tool",
                                {},
                                {".\\toolx", "C:\\A\\toolx", ".\\tool.exe", "C:\\A\\tool.exe"},
                                "",
                                "Could Not Find File In path:: tool"},
                    ResolveCase{"EmptyExtensionProbesTheBareName",
                                kDirs,
                                {"", "y"},
                                "tool",
                                {"C:\\A\\tooly"},
                                {".\\tool", "C:\\A\\tool", ".\\tooly", "C:\\A\\tooly"},
                                "C:\\A\\tooly",
                                ""},
                    // A folder that cannot be searched is asked about once per lookup; one that
                    // merely lacks the file ("." here) is asked about for every extension.
                    ResolveCase{"UnsearchableFolderIsAskedOnce",
                                {".", "N:\\gone", "C:\\A"},
                                {".exe", ".bat", ".dll"},
                                "tool",
                                {"C:\\A\\tool.dll"},
                                {".\\tool.exe", "N:\\gone\\tool.exe", "C:\\A\\tool.exe", ".\\tool.bat",
                                 "C:\\A\\tool.bat", ".\\tool.dll", "C:\\A\\tool.dll"},
                                "C:\\A\\tool.dll",
                                "",
                                {"N:\\gone\\tool.exe", "N:\\gone\\tool.bat", "N:\\gone\\tool.dll"}},
                    ResolveCase{"UnsearchableFolderOfADottedName",
                                {"N:\\gone", "N:\\gone", "C:\\A"},
                                kExts,
                                "tool.exe",
                                {},
                                {"N:\\gone\\tool.exe", "C:\\A\\tool.exe"},
                                "",
                                "Could Not Find File In path:: tool.exe",
                                {"N:\\gone\\tool.exe"}},
                    // The folder is the candidate's own: an extension or a name that holds a
                    // separator names another folder, which is asked about on its own.
                    ResolveCase{"ExtensionWithASeparatorNamesAnotherFolder",
                                {"C:\\A"},
                                {"\\x.exe", ".exe", "\\y.exe"},
                                "tool",
                                {"C:\\A\\tool.exe"},
                                {"C:\\A\\tool\\x.exe", "C:\\A\\tool.exe"},
                                "C:\\A\\tool.exe",
                                "",
                                {"C:\\A\\tool\\x.exe"}},
                    ResolveCase{"NameWithAFolderNamesAnotherFolder",
                                {"C:\\A", "C:\\B"},
                                {".exe", ".bat"},
                                "sub/tool",
                                {"C:\\B\\sub/tool.bat"},
                                {"C:\\A\\sub/tool.exe", "C:\\B\\sub/tool.exe", "C:\\B\\sub/tool.bat"},
                                "C:\\B\\sub/tool.bat",
                                "",
                                {"C:\\A\\sub/tool.exe", "C:\\A\\sub/tool.bat"}},
                    // A candidate that ends in a separator says nothing of the folder before it.
                    ResolveCase{"TrailingSeparatorMarksNoFolder",
                                {"C:\\A"},
                                {"\\", "\\x.exe"},
                                "tool",
                                {"C:\\A\\tool\\x.exe"},
                                {"C:\\A\\tool\\", "C:\\A\\tool\\x.exe"},
                                "C:\\A\\tool\\x.exe",
                                "",
                                {"C:\\A\\tool\\"}},
                    // "/" separates as "\\" does: the folder of "C:\A\tool/x.exe" is "C:\A\tool".
                    ResolveCase{"SlashEndsTheFolderToo",
                                {"C:\\A"},
                                {"/x.exe", ".exe"},
                                "tool",
                                {"C:\\A\\tool.exe"},
                                {"C:\\A\\tool/x.exe", "C:\\A\\tool.exe"},
                                "C:\\A\\tool.exe",
                                "",
                                {"C:\\A\\tool/x.exe"}},
                    // In a verbatim path "/" is part of a name: the folder of
                    // "\\?\C:\L\tool.e/xe" is "\\?\C:\L", and "\\?\C:\L\tool.e" is another.
                    ResolveCase{"VerbatimPathsSplitAtBackslashOnly",
                                {"\\\\?\\C:\\L", "\\??\\C:\\M", "\\\\?\\C:\\L\\tool.e"},
                                {".e/xe", ".bat"},
                                "tool",
                                {"\\\\?\\C:\\L\\tool.e\\tool.bat"},
                                {"\\\\?\\C:\\L\\tool.e/xe", "\\??\\C:\\M\\tool.e/xe",
                                 "\\\\?\\C:\\L\\tool.e\\tool.e/xe", "\\\\?\\C:\\L\\tool.e\\tool.bat"},
                                "\\\\?\\C:\\L\\tool.e\\tool.bat",
                                "",
                                {"\\\\?\\C:\\L\\tool.e/xe", "\\??\\C:\\M\\tool.e/xe"}},
                    // "sub\.." is the current folder by its text, though "sub" does not exist.
                    ResolveCase{"DotDotLeavesTheUnsearchableFolder",
                                {".", "C:\\A"},
                                {".exe", ".."},
                                "sub\\",
                                {".\\sub\\.."},
                                {".\\sub\\.exe", "C:\\A\\sub\\.exe", ".\\sub\\.."},
                                ".\\sub\\..",
                                "",
                                {".\\sub\\.exe", "C:\\A\\sub\\.exe"}},
                    // With the file "tool", ".\tool\x" cannot be searched, yet ".\tool\.." and
                    // "C:\A\tool\. ." (dots and spaces are dropped: the file itself) exist.
                    ResolveCase{"DotsAndSpacesNameTheFolderItself",
                                {".", "C:\\A"},
                                {"\\x", "\\. .", "\\.."},
                                "tool",
                                {"C:\\A\\tool\\. .", ".\\tool\\.."},
                                {".\\tool\\x", "C:\\A\\tool\\x", ".\\tool\\. .", "C:\\A\\tool\\. ."},
                                "C:\\A\\tool\\. .",
                                "",
                                {".\\tool\\x", "C:\\A\\tool\\x"}},
                    // A device is found whatever folder its name is written in.
                    ResolveCase{"DeviceNameIsAskedInAnUnsearchableFolder",
                                {"N:\\gone"},
                                {".exe", "l", "l.txt", "L "},
                                "nu",
                                {},
                                {"N:\\gone\\nu.exe", "N:\\gone\\nul", "N:\\gone\\nul.txt", "N:\\gone\\nuL "},
                                "",
                                "Could Not Find File In path:: nu",
                                {"N:\\gone\\nu.exe"}}),
    [](const testing::TestParamInfo<ResolveCase>& param) { return std::string(param.param.title); });

// The last components that Windows reads as no entry of the folder they are written in.
TEST(ResolveTest, LastComponentsThatNameNoEntryOfTheirFolder) {
  // Covers an empty component, as after a trailing separator, components of dots and spaces alone,
  // and device names. Device names count in any letter case, before an extension ("aux.tar.gz"),
  // with a space before the dot ("Nul .txt") and with a colon. The number after "com" or "lpt" may
  // also be the single byte b9 or the pair c2 b3.
  for (const char* last : {"",           ".",    "..",      "...",       " ",
                           ". .",        "nul",  "NUL.exe", "Nul .txt",  "con:",
                           "aux.tar.gz", "prn",  "conin$",  "CONOUT$.x", "com1",
                           "COM9.exe",   "lpt0", "Lpt5",    "com\xb9",   "lpt\xc2\xb3.txt"}) {
    // For such a component the state of the folder it is written in proves nothing: the table
    // expects "N:\gone\nul" to be asked about after "N:\gone" proved unsearchable.
    EXPECT_FALSE(namesAnEntryOfItsFolder(last)) << '"' << last << '"';
  }
  // Near misses that must stay ordinary names: extra letters around a device name ("nulx",
  // "xnul"), a missing or two-digit number ("com", "com10"), a space with no dot after it ("con
  // x"), "conin" without its "$", and a lone c2 where the number would be. Taking one of these for
  // a device would cost needless probes in a folder already given up.
  for (const char* last : {"tool.exe", "a.", "tool ", ".exe", "nulx", "xnul", "nu", "com", "com10", "comx",
                           "lpt", "con x", "conin", "com\xc2", "\x80"}) {
    // The quotes in the message make trailing spaces and dots visible.
    EXPECT_TRUE(namesAnEntryOfItsFolder(last)) << '"' << last << '"';
  }
}

// The probe's exception must reach the caller unchanged, neither skipped as a miss nor turned into
// a not-found failure. The two names take the two routes, with extensions added and as written,
// and both begin with ".\tool.exe".
TEST(ResolveTest, AFailingProbeEndsTheLookup) {
  // A later extension's file must not become the answer when an earlier one could not be asked.
  for (const std::string name : {"tool", "tool.exe"}) {
    // Declared inside the loop, so each name starts with an empty record.
    Strings probed;
    auto probe = [&probed](const std::string& candidate) {
      // Recorded before the throw, otherwise the candidate that failed would be missing from the
      // list.
      probed.push_back(candidate);
      if (candidate == ".\\tool.exe") throw std::runtime_error("probe broke");
      // Gives both names something to find later: "C:\A\tool.exe" is the second candidate for
      // either, and "tool" would reach ".\tool.bat" third. A lookup that swallowed the exception
      // would therefore return an answer.
      return candidate == ".\\tool.bat" || candidate == "C:\\A\\tool.exe" ? ProbeResult::found
                                                                          : ProbeResult::notFound;
    };
    try {
      resolveWith(kDirs, kExts, name, probe);
      // Non-fatal, so the probe list is still compared and the second name still runs.
      ADD_FAILURE() << name << ": an answer despite the failed probe";
    } catch (const LookupFailure& failure) {
      // Handlers are tried in order. If LookupFailure is itself a std::runtime_error, the handler
      // below would catch it too, so this one has to come first.
      ADD_FAILURE() << name << ": turned into " << failure.what();
    } catch (const std::runtime_error& failure) {
      EXPECT_STREQ(failure.what(), "probe broke") << name;
    }
    // Exactly one probe: nothing may be asked after the one that threw.
    EXPECT_EQ(probed, Strings{".\\tool.exe"}) << name;
  }
}

// The message must carry the name's bytes as given, with no conversion, escaping or replacement of
// bytes that are not valid UTF-8.
TEST(ResolveTest, NotFoundNamesTheNameByteForByte) {
  // Holds no dot, so the extensions are added to it, and no null byte, so what() can carry it
  // whole. The character after each hex escape is not a hex digit, which ends the escape where
  // intended.
  const std::string name("a\x80 \xff*?:");
  // With both sets empty it replies notFound to everything, so the search runs to its end.
  RecordingProbe probe;
  try {
    resolveWith(kDirs, kExts, name, probe);
    FAIL() << "found something";
  } catch (const LookupFailure& failure) {
    // Expects the name as it was asked for, without a directory or any of the extensions tried.
    EXPECT_EQ(std::string(failure.what()), "Could Not Find File In path:: " + name);
  }
}

}  // namespace
}  // namespace cmdseek
