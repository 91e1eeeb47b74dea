#include <gtest/gtest.h>

#include <string>

#include "code_page_win32.h"

namespace cmdseek {
namespace {

struct ReencodeCase {
  const char* title;
  std::wstring text;
  UINT codePage;
  std::string bytes;
  bool exact;
};

class ReencodedTest : public testing::TestWithParam<ReencodeCase> {};

TEST_P(ReencodedTest, GivesTheReadersBytesAndTellsWhatWasLost) {
  const ReencodeCase& c = GetParam();
  const Reencoded result = reencoded(c.text, c.codePage);
  EXPECT_EQ(result.bytes, c.bytes);
  EXPECT_EQ(result.exact, c.exact);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReencodedTest,
    testing::Values(ReencodeCase{"WesternInTheOemPage", L"Jos\u00e9\\tool.exe", 850, "Jos\x82\\tool.exe",
                                 true},
                    ReencodeCase{"GreekInTheUsPage", L"\u03a9.exe", 437, "\xea.exe", true},
                    // Best fit would give "O"; a reader would then look for another file.
                    ReencodeCase{"NoLookAlike", L"\u00d8ne", 437, "?ne", false},
                    ReencodeCase{"Japanese", L"\u65e5\u672c", 932, "\x93\xfa\x96\x7b", true},
                    ReencodeCase{"JapaneseLacksHangul", L"\ud55c", 932, "?", false},
                    ReencodeCase{"Utf8TakesEverything", L"\u5f20\U0001F600", CP_UTF8,
                                 "\xe5\xbc\xa0\xf0\x9f\x98\x80", true},
                    ReencodeCase{"Empty", L"", 850, "", true}),
    [](const testing::TestParamInfo<ReencodeCase>& param) { return std::string(param.param.title); });

}  // namespace
}  // namespace cmdseek
