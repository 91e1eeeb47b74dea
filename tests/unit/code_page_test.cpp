#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "code_page_win32.h"

namespace cmdseek {
namespace {

struct NarrowCase {
  const char* title;
  std::wstring text;
  UINT codePage;
  std::optional<std::string> exact;  // exactlyNarrowed: nothing when the page lacks a character
  std::string withDefault;           // narrowedWithDefaultCharacter
};

void PrintTo(const NarrowCase& c, std::ostream* out) { *out << c.title; }

class NarrowTest : public testing::TestWithParam<NarrowCase> {};

TEST_P(NarrowTest, KeepsEveryCharacterOrSaysItCannot) {
  const NarrowCase& c = GetParam();
  EXPECT_EQ(exactlyNarrowed(c.text, c.codePage), c.exact);
  EXPECT_EQ(narrowedWithDefaultCharacter(c.text, c.codePage), c.withDefault);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NarrowTest,
    testing::Values(NarrowCase{"WesternInTheOemPage", L"Jos\u00e9\\tool.exe", 850, "Jos\x82\\tool.exe",
                               "Jos\x82\\tool.exe"},
                    NarrowCase{"GreekInTheUsPage", L"\u03a9.exe", 437, "\xea.exe", "\xea.exe"},
                    // Best fit would give "O"; a reader would then look for another file.
                    NarrowCase{"NoLookAlike", L"\u00d8ne", 437, std::nullopt, "?ne"},
                    NarrowCase{"Japanese", L"\u65e5\u672c", 932, "\x93\xfa\x96\x7b", "\x93\xfa\x96\x7b"},
                    NarrowCase{"JapaneseLacksHangul", L"\ud55c", 932, std::nullopt, "?"},
                    NarrowCase{"Utf8TakesEverything", L"\u5f20\U0001F600", CP_UTF8,
                               "\xe5\xbc\xa0\xf0\x9f\x98\x80", "\xe5\xbc\xa0\xf0\x9f\x98\x80"},
                    // UTF-7 takes no conversion flags: the conversion is made without them, and
                    // ASCII is not itself there.
                    NarrowCase{"Utf7TakesNoFlags", L"C++\\tool.exe", 65000, "C+-+-+AFw-tool.exe",
                               "C+-+-+AFw-tool.exe"},
                    // EBCDIC: nothing of ASCII is itself.
                    NarrowCase{"Ebcdic", L"A\\x.exe\r\n", 37, "\xc1\xe0\xa7\x4b\x85\xa7\x85\x0d\x25",
                               "\xc1\xe0\xa7\x4b\x85\xa7\x85\x0d\x25"},
                    NarrowCase{"Empty", L"", 850, "", ""}),
    [](const testing::TestParamInfo<NarrowCase>& param) { return std::string(param.param.title); });

TEST(ExactlyWidenedTest, RefusesBytesThePageCannotRead) {
  EXPECT_EQ(exactlyWidened("Jos\xc3\xa9", CP_UTF8), std::wstring(L"Jos\u00e9"));
  EXPECT_EQ(exactlyWidened("Jos\xe9", CP_UTF8), std::nullopt);
  EXPECT_EQ(exactlyWidened("+AFw-", 65000), std::wstring(L"\\"));
}

}  // namespace
}  // namespace cmdseek
