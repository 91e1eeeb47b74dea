#include "resolver.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace cmdseek {
namespace {

using Strings = std::vector<std::string>;

// Remembers every candidate it is asked about and accepts only those it was told exist.
struct RecordingProbe {
  std::set<std::string> existing;
  Strings probed;
  bool operator()(const std::string& candidate) {
    probed.push_back(candidate);
    return existing.count(candidate) != 0;
  }
};

struct ResolveCase {
  const char* title;
  Strings directories;
  Strings extensions;
  std::string name;
  std::set<std::string> existing;
  Strings probes;
  std::string answer;   // the path found, or
  std::string failure;  // the failure text when nothing is found
};

const Strings kDirs{".", "C:\\A"};
const Strings kExts{".exe", ".bat"};

class ResolveTest : public testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveTest, ProbesInOrderAndAnswersTheComposedCandidate) {
  const ResolveCase& c = GetParam();
  RecordingProbe probe{c.existing, {}};
  try {
    const std::string answer = resolveWith(c.directories, c.extensions, c.name, probe);
    EXPECT_TRUE(c.failure.empty()) << "found " << answer;
    EXPECT_EQ(answer, c.answer);
  } catch (const LookupFailure& failure) {
    EXPECT_FALSE(c.failure.empty()) << "failed with " << failure.what();
    EXPECT_EQ(failure.what(), c.failure);
  }
  EXPECT_EQ(probe.probed, c.probes);
}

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
                                ""}),
    [](const testing::TestParamInfo<ResolveCase>& param) { return std::string(param.param.title); });

TEST(ResolveTest, AFailingProbeEndsTheLookup) {
  // A later extension's file must not become the answer when an earlier one could not be asked.
  for (const std::string name : {"tool", "tool.exe"}) {
    Strings probed;
    auto probe = [&probed](const std::string& candidate) {
      probed.push_back(candidate);
      if (candidate == ".\\tool.exe") throw std::runtime_error("probe broke");
      return candidate == ".\\tool.bat" || candidate == "C:\\A\\tool.exe";
    };
    try {
      resolveWith(kDirs, kExts, name, probe);
      ADD_FAILURE() << name << ": an answer despite the failed probe";
    } catch (const LookupFailure& failure) {
      ADD_FAILURE() << name << ": turned into " << failure.what();
    } catch (const std::runtime_error& failure) {
      EXPECT_STREQ(failure.what(), "probe broke") << name;
    }
    EXPECT_EQ(probed, Strings{".\\tool.exe"}) << name;
  }
}

TEST(ResolveTest, NotFoundNamesTheNameByteForByte) {
  const std::string name("a\x80 \xff*?:");
  RecordingProbe probe;
  try {
    resolveWith(kDirs, kExts, name, probe);
    FAIL() << "found something";
  } catch (const LookupFailure& failure) {
    EXPECT_EQ(std::string(failure.what()), "Could Not Find File In path:: " + name);
  }
}

}  // namespace
}  // namespace cmdseek
