// The Windows probe's decisions, handed each answer the file search can give, and the probe
// on a drive letter that is not there.
#include "candidate_probe_win32.h"

#include <gtest/gtest.h>
#include <sddl.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "fixture_files.h"
#include "resolver.h"
#include "under_wine.h"
#include "wide_text.h"

namespace cmdseek {
namespace {

// Answers each call with what it was told to, and notes every call.
struct ScriptedSearch : FileSearch {
  DWORD narrowError = ERROR_SUCCESS;
  DWORD wideError = ERROR_SUCCESS;
  std::wstring full;  // what GetFullPathNameW gives
  std::vector<std::wstring> fullAsked;
  std::vector<std::wstring> wideAsked;
  int narrowCalls = 0;

  DWORD findNarrow(const std::string&) override {
    ++narrowCalls;
    return narrowError;
  }
  DWORD findWide(const std::wstring& path) override {
    wideAsked.push_back(path);
    return wideError;
  }
  std::wstring fullPath(const std::wstring& path) override {
    fullAsked.push_back(path);
    return full;
  }
};

std::string describe(ProbeResult result) {
  return result == ProbeResult::found      ? "found"
         : result == ProbeResult::notFound ? "notFound"
                                           : "folderUnsearchable";
}

// Every error that says the folder, its volume or its server cannot be searched, and a few
// that say nothing of the folder: one search each, no second one.
TEST(ProbeDecisions, WhatEachErrorOfTheSearchMeans) {
  for (const DWORD error : {ERROR_DIRECTORY,
                            ERROR_ACCESS_DENIED,
                            ERROR_INVALID_DRIVE,
                            ERROR_NOT_READY,
                            ERROR_NO_MEDIA_IN_DRIVE,
                            ERROR_UNRECOGNIZED_VOLUME,
                            ERROR_DEVICE_NOT_CONNECTED,
                            ERROR_DEV_NOT_EXIST,
                            ERROR_BAD_NETPATH,
                            ERROR_BAD_NET_NAME,
                            ERROR_NETNAME_DELETED,
                            ERROR_UNEXP_NET_ERR,
                            ERROR_BAD_NET_RESP,
                            ERROR_REM_NOT_LIST,
                            ERROR_SEM_TIMEOUT,
                            ERROR_NETWORK_UNREACHABLE,
                            ERROR_HOST_UNREACHABLE,
                            ERROR_NO_NET_OR_BAD_PATH,
                            ERROR_NO_NETWORK,
                            ERROR_LOGON_FAILURE,
                            ERROR_NETWORK_ACCESS_DENIED}) {
    ScriptedSearch search;
    search.narrowError = error;
    EXPECT_EQ(describe(probeWith("C:\\A\\tool.exe", search)), "folderUnsearchable") << "error " << error;
    EXPECT_TRUE(search.wideAsked.empty()) << "error " << error;
  }
  for (const DWORD error : {ERROR_FILE_NOT_FOUND, ERROR_NO_MORE_FILES, ERROR_INVALID_NAME,
                            ERROR_SHARING_VIOLATION, ERROR_GEN_FAILURE, ERROR_NOT_ENOUGH_MEMORY}) {
    ScriptedSearch search;
    search.narrowError = error;
    EXPECT_EQ(describe(probeWith("C:\\A\\tool.exe", search)), "notFound") << "error " << error;
    EXPECT_TRUE(search.wideAsked.empty()) << "error " << error;
  }
  ScriptedSearch search;
  EXPECT_EQ(describe(probeWith("C:\\A\\tool.exe", search)), "found");
  EXPECT_EQ(search.narrowCalls, 1);
  EXPECT_TRUE(search.wideAsked.empty());
  EXPECT_TRUE(search.fullAsked.empty());
}

// An entry whose names do not fit the narrow record exists: the wide search on the same
// candidate answers for it, and its own failure is read as any other.
TEST(ProbeDecisions, NamesThatDoNotFitTheNarrowRecordAreAskedAgainWide) {
  const std::vector<std::pair<DWORD, const char*>> wideAnswers{{ERROR_SUCCESS, "found"},
                                                               {ERROR_FILE_NOT_FOUND, "notFound"},
                                                               {ERROR_PATH_NOT_FOUND, "folderUnsearchable"},
                                                               {ERROR_BAD_NET_NAME, "folderUnsearchable"},
                                                               {ERROR_MORE_DATA, "notFound"}};
  for (const auto& [wideError, expected] : wideAnswers) {
    ScriptedSearch search;
    search.narrowError = ERROR_MORE_DATA;
    search.wideError = wideError;
    EXPECT_EQ(describe(probeWith("C:\\Tools\\AB*.exe", search)), expected) << "wide error " << wideError;
    EXPECT_EQ(search.wideAsked, std::vector<std::wstring>{L"C:\\Tools\\AB*.exe"});
    EXPECT_TRUE(search.fullAsked.empty());
  }
}

struct DeepCase {
  const char* title;
  std::string candidate;
  DWORD narrowError;
  std::wstring full;       // what GetFullPathNameW makes of it
  bool fullAsked;          // whether the probe asks for it
  std::wstring wideAsked;  // the one wide search made, or none
  const char* expected;    // when the wide search finds
};

// Which path a candidate the narrow search cannot take is asked about: its short twin's.
TEST(ProbeDecisions, ADeepCandidateIsSearchedAsItsShortTwin) {
  const std::wstring deepFull = L"C:\\" + std::wstring(300, L'd') + L"\\tool.exe";
  const std::string deep = "C:\\" + std::string(300, 'd') + "\\tool.exe";
  // "C:\" and "\tool.exe" around 248 letters: 260 characters.
  const std::wstring fullOf260 = L"C:\\" + std::wstring(248, L'd') + L"\\tool.exe";
  const std::vector<DeepCase> cases{
      {"an ordinary path: its full path, verbatim", deep, ERROR_FILENAME_EXCED_RANGE, deepFull, true,
       L"\\\\?\\" + deepFull, "found"},
      {"a share: its full path, verbatim", "\\\\server\\share\\x\\..\\tool.exe", ERROR_FILENAME_EXCED_RANGE,
       L"\\\\server\\share\\tool.exe", true, L"\\\\?\\UNC\\server\\share\\tool.exe", "found"},
      {"a relative path past the limit only as a full path", "tool.exe", ERROR_PATH_NOT_FOUND, deepFull, true,
       L"\\\\?\\" + deepFull, "found"},
      {"a relative path in a missing folder", "gone\\tool.exe", ERROR_PATH_NOT_FOUND, L"C:\\gone\\tool.exe",
       true, L"", "folderUnsearchable"},
      {"\\\\?\\ as it is", "\\\\?\\C:\\a\\..\\b/tool.exe", ERROR_FILENAME_EXCED_RANGE, L"C:\\b\\tool.exe",
       false, L"\\\\?\\C:\\a\\..\\b/tool.exe", "found"},
      {"\\??\\ as it is", "\\??\\C:\\a\\..\\tool.exe", ERROR_FILENAME_EXCED_RANGE, L"C:\\??\\C:\\tool.exe",
       false, L"\\??\\C:\\a\\..\\tool.exe", "found"},
      {"\\\\?\\ in a missing folder", "\\\\?\\C:\\gone\\tool.exe", ERROR_PATH_NOT_FOUND, deepFull, false, L"",
       "folderUnsearchable"},
      {"\\\\.\\ resolved, then verbatim", "\\\\.\\C:\\a\\..\\tool.exe", ERROR_FILENAME_EXCED_RANGE,
       L"\\\\.\\C:\\tool.exe", true, L"\\\\?\\C:\\tool.exe", "found"},
      {"//./ resolved, then verbatim", "//./C:/a/tool.exe", ERROR_FILENAME_EXCED_RANGE,
       L"\\\\.\\C:\\a\\tool.exe", true, L"\\\\?\\C:\\a\\tool.exe", "found"},
      {"a device name: as it is", "C:\\deep\\nul.exe", ERROR_FILENAME_EXCED_RANGE, L"\\\\.\\nul", true,
       L"C:\\deep\\nul.exe", "found"},
      {"no full path: not found", deep, ERROR_FILENAME_EXCED_RANGE, L"", true, L"", "notFound"},
      {"a relative path whose full path is MAX_PATH long", "tool.exe", ERROR_PATH_NOT_FOUND, fullOf260, true,
       L"\\\\?\\" + fullOf260, "found"},
      {"a relative path whose full path is one short of MAX_PATH", "tool.exe", ERROR_PATH_NOT_FOUND,
       fullOf260.substr(1), true, L"", "folderUnsearchable"},
      {"//?/ resolved, then verbatim", "//?/C:/a/tool.exe", ERROR_FILENAME_EXCED_RANGE,
       L"\\\\?\\C:\\a\\tool.exe", true, L"\\\\?\\C:\\a\\tool.exe", "found"},
      {"a server of one letter", "\\\\s\\share\\x\\..\\tool.exe", ERROR_FILENAME_EXCED_RANGE,
       L"\\\\s\\share\\tool.exe", true, L"\\\\?\\UNC\\s\\share\\tool.exe", "found"},
  };
  for (const DeepCase& c : cases) {
    for (const DWORD wideError :
         {DWORD{ERROR_SUCCESS}, DWORD{ERROR_PATH_NOT_FOUND}, DWORD{ERROR_FILENAME_EXCED_RANGE}}) {
      ScriptedSearch search;
      search.narrowError = c.narrowError;
      search.wideError = wideError;
      search.full = c.full;
      const std::string result = describe(probeWith(c.candidate, search));
      EXPECT_EQ(!search.fullAsked.empty(), c.fullAsked) << c.title;
      EXPECT_LE(search.fullAsked.size(), 1u) << c.title << ": the full path is made once";
      EXPECT_EQ(search.wideAsked,
                c.wideAsked.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.wideAsked})
          << c.title;
      // The wide search's own answer decides: a missing folder marks it, too long is a miss.
      const char* expected = c.wideAsked.empty()                 ? c.expected
                             : wideError == ERROR_SUCCESS        ? c.expected
                             : wideError == ERROR_PATH_NOT_FOUND ? "folderUnsearchable"
                                                                 : "notFound";
      EXPECT_EQ(result, expected) << c.title << ", wide error " << wideError;
    }
  }
}

// A deep candidate is resolved whole, a pattern in its last component too: the full path of the
// whole text (which drops the last component's trailing dots and spaces, as the narrow search
// does for a short one) is what the wide search is asked, verbatim, with the one dot that keeps
// a pattern to names without an extension.
TEST(ProbeDecisions, ADeepPatternIsResolvedAsAWhole) {
  const std::string folder = "C:\\" + std::string(300, 'd') + "\\";
  const std::wstring wideFolder = L"C:\\" + std::wstring(300, L'd') + L"\\";
  struct PatternCase {
    std::string candidate;
    DWORD narrowError;
    std::wstring full;  // what GetFullPathNameW gives for the whole candidate
    std::wstring wideAsked;
  };
  const std::vector<PatternCase> cases{
      {folder + "to*.exe ", ERROR_FILENAME_EXCED_RANGE, wideFolder + L"to*.exe",
       L"\\\\?\\" + wideFolder + L"to*.exe"},
      {folder + "to*. ", ERROR_FILENAME_EXCED_RANGE, wideFolder + L"to*", L"\\\\?\\" + wideFolder + L"to*"},
      // A pattern whose text ends in a dot keeps it: it names entries without an extension.
      {folder + "t>.", ERROR_FILENAME_EXCED_RANGE, wideFolder + L"t>", L"\\\\?\\" + wideFolder + L"t>."},
      {folder + "lea* .", ERROR_FILENAME_EXCED_RANGE, wideFolder + L"lea*", L"\\\\?\\" + wideFolder + L"lea*."},
      {folder + "x*/../to*..", ERROR_FILENAME_EXCED_RANGE, wideFolder + L"to*", L"\\\\?\\" + wideFolder + L"to*."},
      {"A\\to*.", ERROR_PATH_NOT_FOUND, wideFolder + L"A\\to*", L"\\\\?\\" + wideFolder + L"A\\to*."},
      {"\\\\server\\share\\x\\..\\t*. ", ERROR_FILENAME_EXCED_RANGE, L"\\\\server\\share\\t*",
       L"\\\\?\\UNC\\server\\share\\t*"},
      {folder + "tool.", ERROR_FILENAME_EXCED_RANGE, wideFolder + L"tool", L"\\\\?\\" + wideFolder + L"tool"},
      // Each pattern character but '"' keeps the dot; '"' alone is read as a plain name is.
      {folder + "t?ol.", ERROR_FILENAME_EXCED_RANGE, wideFolder + L"t?ol", L"\\\\?\\" + wideFolder + L"t?ol."},
      {folder + "t<.", ERROR_FILENAME_EXCED_RANGE, wideFolder + L"t<", L"\\\\?\\" + wideFolder + L"t<."},
      {folder + "t\".", ERROR_FILENAME_EXCED_RANGE, wideFolder + L"t\"", L"\\\\?\\" + wideFolder + L"t\""},
      {folder + "tw<\"x\"y.", ERROR_FILENAME_EXCED_RANGE, wideFolder + L"tw<\"x\"y",
       L"\\\\?\\" + wideFolder + L"tw<\"x\"y."},
      // A pattern in a folder before the last component is no pattern of the name's.
      {folder + "x*\\..\\tool.", ERROR_FILENAME_EXCED_RANGE, wideFolder + L"tool",
       L"\\\\?\\" + wideFolder + L"tool"},
      {folder + "x*/../tool.", ERROR_FILENAME_EXCED_RANGE, wideFolder + L"tool", L"\\\\?\\" + wideFolder + L"tool"},
  };
  for (const PatternCase& c : cases) {
    ScriptedSearch search;
    search.narrowError = c.narrowError;
    search.full = c.full;
    EXPECT_EQ(describe(probeWith(c.candidate, search)), "found") << c.candidate;
    EXPECT_EQ(search.fullAsked, std::vector<std::wstring>{support::wideFromUtf8(c.candidate)}) << c.candidate;
    EXPECT_EQ(search.wideAsked, std::vector<std::wstring>{c.wideAsked}) << c.candidate;
  }
  // A candidate whose full path cannot be made: a miss, and no search.
  ScriptedSearch search;
  search.narrowError = ERROR_FILENAME_EXCED_RANGE;
  EXPECT_EQ(describe(probeWith(folder + "to*.", search)), "notFound");
  EXPECT_TRUE(search.wideAsked.empty());
}

// A letter from Q to Y that no drive has, or 0.
char unusedDriveLetter() {
  const DWORD drives = GetLogicalDrives();
  for (char letter = 'Q'; letter <= 'Y'; ++letter) {
    if ((drives & (1u << (letter - 'A'))) == 0) return letter;
  }
  return 0;
}

// A drive letter that no drive has cannot be searched.
TEST(ProbeOnThisSystem, AMissingDriveCannotBeSearched) {
  const char letter = unusedDriveLetter();
  ASSERT_NE(letter, 0) << "every drive letter from Q to Y is in use";
  const std::string drive(1, letter);
  EXPECT_EQ(describe(candidateExists(drive + ":\\tool.exe")), "folderUnsearchable");
  EXPECT_EQ(describe(candidateExists(drive + ":\\A\\t*.exe")), "folderUnsearchable");
}

// A folder that cannot answer costs one question to the file search per lookup, however many
// extensions there are, and the next folder's file is the answer. The questions are counted
// on the real search; the time is shown, not judged.
void expectAskedOnce(const std::string& unanswering, const std::string& next) {
  const SearchList twelve{".COM", ".BAT", ".CMD", ".VBS", ".VBE", ".JS",
                          ".JSE", ".WSF", ".WSH", ".MSC", ".PS1", ".EXE"};
  const SearchList one{".EXE"};
  for (const SearchList& extensions : {one, twelve}) {
    int asked = 0;
    const auto start = std::chrono::steady_clock::now();
    const std::string answer =
        resolveWith(SearchList{unanswering, next}, extensions, "tool", [&](const std::string& candidate) {
          if (candidate.rfind(unanswering + "\\", 0) == 0) ++asked;
          return candidateExists(candidate);
        });
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::cout << unanswering << " with " << extensions.size() << " extensions: " << took.count() << " ms\n";
    EXPECT_EQ(answer, next + "\\tool.EXE");
    EXPECT_EQ(asked, 1) << unanswering << " with " << extensions.size() << " extensions";
  }
}

std::string temporaryFolder(const std::string& name) {
  const std::string folder =
      blackbox::temporaryRoot() + "\\cmdseek-" + name + "-" + std::to_string(GetCurrentProcessId());
  blackbox::removeTree(folder);
  blackbox::createDirectories(folder);
  return folder;
}

TEST(ProbeOnThisSystem, AShareThatIsNotThereIsAskedOncePerLookup) {
  const std::string next = temporaryFolder("share-next");
  blackbox::createFile(next + "\\tool.EXE");
  expectAskedOnce("\\\\127.0.0.1\\no-such-share", next);
  blackbox::removeTree(next);
}

// A drive whose folder was removed: on Windows made as subst makes it; under Wine, whose
// DefineDosDeviceW makes no drive its file search sees, a drive of the prefix (a dosdevices
// link) that the test's fixture made, named in CMDSEEK_TEST_WINE_DRIVE as "Q:|FOLDER" with the
// folder it shows.
TEST(ProbeOnThisSystem, ADriveWhoseFolderWasRemovedIsAskedOncePerLookup) {
  std::string drive;
  std::string target;
  std::wstring wideDrive;
  std::wstring wideTarget;
  if (support::underWine()) {
    const std::optional<std::string> given = support::environmentValue(L"CMDSEEK_TEST_WINE_DRIVE");
    ASSERT_TRUE(given.has_value())
        << "under Wine this test needs the drive its ctest fixture makes (CMDSEEK_TEST_WINE_DRIVE)";
    const std::string text = *given;
    ASSERT_EQ(text.find('|'), 2u) << "CMDSEEK_TEST_WINE_DRIVE is " << text;
    drive = text.substr(0, 2);
    target = text.substr(3);
    blackbox::removeTree(target);
    blackbox::createDirectories(target);
  } else {
    const char letter = unusedDriveLetter();
    ASSERT_NE(letter, 0) << "every drive letter from Q to Y is in use";
    drive = std::string(1, letter) + ":";
    target = temporaryFolder("subst-target");
    wideDrive = support::wideFromUtf8(drive);
    wideTarget = support::wideFromUtf8(target);
    ASSERT_TRUE(DefineDosDeviceW(0, wideDrive.c_str(), wideTarget.c_str())) << "error " << GetLastError();
  }
  const std::string next = temporaryFolder("subst-next");
  blackbox::createFile(target + "\\tool.EXE");
  blackbox::createFile(next + "\\tool.EXE");
  EXPECT_EQ(describe(candidateExists(drive + "\\tool.EXE")), "found") << drive << " shows " << target;
  blackbox::removeTree(target);
  EXPECT_EQ(describe(candidateExists(drive + "\\tool.EXE")), "folderUnsearchable");
  expectAskedOnce(drive, next);
  if (!wideDrive.empty()) {
    EXPECT_TRUE(DefineDosDeviceW(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, wideDrive.c_str(),
                                 wideTarget.c_str()));
    // The letter is free again: the system knows no such device.
    wchar_t defined[MAX_PATH];
    EXPECT_EQ(QueryDosDeviceW(wideDrive.c_str(), defined, MAX_PATH), 0u) << drive << " is still defined";
  }
  blackbox::removeTree(next);
}

// A folder whose access list lets nobody list it: the search is refused, and the folder is
// asked once for a whole lookup.
bool setAccess(const std::string& folder, const wchar_t* sddl) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr))
    return false;
  const bool set =
      SetFileSecurityW(support::wideFromUtf8(folder).c_str(), DACL_SECURITY_INFORMATION, descriptor);
  LocalFree(descriptor);
  return set;
}

TEST(ProbeOnThisSystem, AFolderThatMayNotBeListedIsAskedOncePerLookup) {
  if (support::underWine())
    GTEST_SKIP() << "for Windows itself: Wine does not enforce a folder's access list";
  const std::string locked = temporaryFolder("not-listed");
  const std::string next = temporaryFolder("not-listed-next");
  blackbox::createFile(locked + "\\tool.EXE");
  blackbox::createFile(next + "\\tool.EXE");
  // Listing denied to everyone, everything else allowed; the protected list inherits nothing.
  ASSERT_TRUE(setAccess(locked, L"D:P(D;;0x1;;;WD)(A;OICI;FA;;;WD)")) << "error " << GetLastError();
  EXPECT_EQ(describe(candidateExists(locked + "\\tool.EXE")), "folderUnsearchable");
  expectAskedOnce(locked, next);
  EXPECT_TRUE(setAccess(locked, L"D:P(A;OICI;FA;;;WD)"));
  blackbox::removeTree(locked);
  blackbox::removeTree(next);
}

// The files of the twin folders, made through "\\?\" so that names Windows' path rules would
// change (a trailing dot or space, as Linux tools and verbatim paths make them) are made too.
const std::vector<std::string> twinFiles{"tool.exe", "tool", "lead.exe. ", "sp.exe ",
                                         "dotty.",   "t.x",  "two.x.y",    "ab.x.exe"};

// Every form of a last component: a name or a pattern (after "*", "?" and ">"), each with the
// endings whose dots and spaces the narrow search drops from a short candidate.
std::vector<std::string> lastComponents() {
  std::vector<std::string> all;
  for (const char* stem : {"to*", "to?l", "to>l", "tool", "lea*", "lead", "sp*", "dott?", "t>", "t<", "t\"",
                           "two\"x\"y", "tool\"", "a*x?"}) {
    for (const char* ending : {"", ".", "..", " ", "  ", ". ", " .", ". . ", ".exe", ".exe ", ".exe.",
                               ".exe. ", ".exe . ", ".ex?", ".ex? ", ".x", ".x "}) {
      all.push_back(std::string(stem) + ending);
    }
  }
  return all;
}

// The twin folders below `base` (a folder that exists): `base\S`, and the same name past
// MAX_PATH, below twelve folders of 23 letters. Both hold twinFiles.
struct TwinFolders {
  std::string shortFolder;
  std::string deepFolder;
};

// A folder in its "\\?\" form, which names the twin files whose names Windows' path rules
// would change ("lead.exe. "): only through it can they be removed.
std::string verbatimOf(const std::string& folder) {
  return folder.rfind("\\\\", 0) == 0 ? "\\\\?\\UNC\\" + folder.substr(2) : "\\\\?\\" + folder;
}

TwinFolders makeTwins(const std::string& base) {
  TwinFolders twins{base + "\\S", base};
  for (int i = 0; i < 12; ++i) twins.deepFolder += "\\abcdefghijklmnopqrstuvw";
  twins.deepFolder += "\\S";
  for (const std::string& folder : {twins.shortFolder, twins.deepFolder}) {
    for (const std::string& name : twinFiles) blackbox::createFile(verbatimOf(folder) + "\\" + name);
  }
  return twins;
}

// Each last component in the two folders, each written as `spell` writes a folder: the deep
// candidate answers as its short twin does, found or not.
void expectTwinsAlike(const TwinFolders& twins, const char* spelling,
                      const std::function<std::string(const std::string&)>& spell) {
  // A pattern's last dot means "no extension" to Wine 10's narrow search, and the deep search
  // keeps it; Wine 8's narrow search drops it, while its verbatim search reads it otherwise, so
  // that two stems are found deep and not short when they end in a dot (all measured): "dott?"
  // (the name "dotty." ends in a dot, which the verbatim search matches), and "a*x?", which finds
  // "ab.x.exe" deep and which the narrow search misses (its fault with a "*" before a "?").
  // Under Wine 8 those forms are shown, not judged; Wine 10 judges every form.
  const bool wine8 = support::underWine() && support::wineMajorVersion() < 10;
  const auto readByWine8Otherwise = [](const std::string& last) {
    return last.back() == '.' && (last.rfind("dott?", 0) == 0 || last.rfind("a*x?", 0) == 0);
  };
  int found = 0;
  for (const std::string& last : lastComponents()) {
    const std::string shortCandidate = spell(twins.shortFolder) + last;
    const std::string deepCandidate = spell(twins.deepFolder) + last;
    ASSERT_LT(shortCandidate.size(), std::size_t{MAX_PATH}) << shortCandidate;
    ASSERT_GE(deepCandidate.size(), std::size_t{MAX_PATH}) << deepCandidate;
    const std::string shortAnswer = describe(candidateExists(shortCandidate));
    const std::string deepAnswer = describe(candidateExists(deepCandidate));
    if (wine8 && deepAnswer != shortAnswer && readByWine8Otherwise(last)) {
      std::cout << spelling << " [" << last << "]: deep " << deepAnswer << ", short " << shortAnswer
                << " under Wine 8, held as Wine 10 reads it\n";
      continue;
    }
    EXPECT_EQ(deepAnswer, shortAnswer) << spelling << " [" << last << "]: short " << shortCandidate;
    if (shortAnswer == "found") ++found;
  }
  // The forms hold finds and misses both, or the comparison shows little.
  EXPECT_GT(found, 20) << spelling;
  EXPECT_LT(found, static_cast<int>(lastComponents().size()) - 20) << spelling;
}

// A deep candidate is searched as the same candidate would be if it were short, whatever its
// last component ends in and however its folder is written.
TEST(ProbeOnThisSystem, ADeepCandidateAnswersAsItsShortTwin) {
  const std::string base = temporaryFolder("twins");
  const TwinFolders twins = makeTwins(base);
  expectTwinsAlike(twins, "drive-absolute", [](const std::string& folder) { return folder + "\\"; });
  // A path entry that ends in "\\" gives a doubled one.
  expectTwinsAlike(twins, "doubled \\", [](const std::string& folder) { return folder + "\\\\"; });
  expectTwinsAlike(twins, "through . and ..", [](const std::string& folder) { return folder + "\\.\\x\\..\\"; });
  // A pattern in a folder that ".." takes away: only the last component's patterns count.
  expectTwinsAlike(twins, "through a pattern and ..",
                   [](const std::string& folder) { return folder + "\\x*\\..\\"; });
  expectTwinsAlike(twins, "with / for \\", [](const std::string& folder) {
    std::string text = folder + "/";
    for (char& c : text) c = c == '\\' ? '/' : c;
    return text;
  });
  expectTwinsAlike(twins, "a device path", [](const std::string& folder) { return "\\\\.\\" + folder + "\\"; });
  // Relative to the current folder: base\ is what the candidates leave out.
  wchar_t before[MAX_PATH + 1];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, before);
  ASSERT_GT(length, 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(support::wideFromUtf8(base).c_str()));
  expectTwinsAlike(twins, "relative", [&base](const std::string& folder) { return folder.substr(base.size() + 1) + "\\"; });
  EXPECT_TRUE(SetCurrentDirectoryW(before));
  blackbox::removeTree(verbatimOf(base));
}

// A share: under Wine a folder of the prefix's dosdevices\unc, which Wine reads as
// \\HOST\SHARE; on Windows this machine's administrative share of the drive, where it has one.
TEST(ProbeOnThisSystem, ADeepCandidateOnAShareAnswersAsItsShortTwin) {
  std::string share;
  std::string local;
  if (support::underWine()) {
    const std::optional<std::string> prefix = support::environmentValue(L"WINEPREFIX");
    ASSERT_TRUE(prefix.has_value()) << "under Wine the prefix is named in WINEPREFIX";
    const std::string host = "cmdseek-twins-" + std::to_string(GetCurrentProcessId());
    local = "Z:" + *prefix + "/dosdevices/unc/" + host + "/share";
    for (char& c : local) c = c == '/' ? '\\' : c;
    blackbox::createDirectories(local);
    share = "\\\\" + host + "\\share";
  } else {
    local = temporaryFolder("twins-share");
    if (local.size() < 3 || local[1] != ':') GTEST_SKIP() << "the temporary folder " << local << " is on no drive";
    share = "\\\\localhost\\" + std::string(1, local[0]) + "$" + local.substr(2);
    if (GetFileAttributesW(support::wideFromUtf8(share).c_str()) == INVALID_FILE_ATTRIBUTES)
      GTEST_SKIP() << "no administrative share shows " << local << " as " << share;
  }
  makeTwins(local);
  TwinFolders twins{share + "\\S", share};
  for (int i = 0; i < 12; ++i) twins.deepFolder += "\\abcdefghijklmnopqrstuvw";
  twins.deepFolder += "\\S";
  expectTwinsAlike(twins, "a share", [](const std::string& folder) { return folder + "\\"; });
  blackbox::removeTree(verbatimOf(local));
  if (support::underWine()) RemoveDirectoryW(support::wideFromUtf8(local.substr(0, local.rfind('\\'))).c_str());
}

}  // namespace
}  // namespace cmdseek
