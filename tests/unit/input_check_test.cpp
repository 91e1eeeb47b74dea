#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "input_check_win32.h"

namespace cmdseek {
namespace {

constexpr UINT kWesternEurope = 1252;

TEST(ArgumentsOfTest, SkipsTheProgramNameAsTheRuntimeDoes) {
  EXPECT_EQ(argumentsOf(L"cmdseek.exe tool"), L" tool");
  EXPECT_EQ(argumentsOf(L"\"C:\\My Tools\\cmdseek.exe\" tool"), L" tool");
  EXPECT_EQ(argumentsOf(L"a\"b c\"d\te"), L"\te");
  EXPECT_EQ(argumentsOf(L"\"unclosed quote tool"), L"");
}

struct AlteredCase {
  const char* title;
  std::wstring commandLine;
  std::vector<std::wstring> environment;
  UINT codePage;
  std::optional<std::string> altered;
};

class FirstAlteredInputTest : public testing::TestWithParam<AlteredCase> {};

TEST_P(FirstAlteredInputTest, NamesTheInputTheCodePageCannotCarry) {
  const AlteredCase& c = GetParam();
  std::wstring block;
  for (const std::wstring& entry : c.environment) block += entry + L'\0';
  block += L'\0';
  const auto altered = firstAlteredInput(c.commandLine, block.c_str(), c.codePage);
  EXPECT_EQ(altered ? std::optional<std::string>(std::string(*altered)) : std::nullopt, c.altered);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstAlteredInputTest,
    testing::Values(
        AlteredCase{"WesternNameIsCarried", L"cmdseek caf\u00e9", {L"path=A"}, kWesternEurope, std::nullopt},
        // An omega becomes "O" and an emoji "??" in code page 1252.
        AlteredCase{
            "LookAlikeInTheName", L"cmdseek tool\u03a9", {L"path=A"}, kWesternEurope, "the command name"},
        AlteredCase{
            "EmojiInTheName", L"cmdseek tool\U0001F600", {L"path=A"}, kWesternEurope, "the command name"},
        AlteredCase{"ProgramNameIsNotLookedUp",
                    L"\"C:\\Users\\\u5f20\u4f1f\\cmdseek.exe\" tool",
                    {L"path=A"},
                    kWesternEurope,
                    std::nullopt},
        AlteredCase{"Path",
                    L"cmdseek tool",
                    {L"PATHEXT=.exe", L"Path=Users\\\u5f20\u4f1f\\bin"},
                    kWesternEurope,
                    "path"},
        AlteredCase{
            "Pathext", L"cmdseek tool", {L"path=A", L"PATHEXT=.\u221e;.exe"}, kWesternEurope, "pathext"},
        AlteredCase{"OnlyTheEntryThatIsReadCounts",
                    L"cmdseek tool",
                    {L"PATH=A", L"path=\u5f20", L"pathext=.exe", L"PATHEXT=\u221e", L"other=\u5f20"},
                    kWesternEurope,
                    std::nullopt},
        // Fullwidth letters best-fit to ASCII: the narrow environment reads this entry as path.
        AlteredCase{"NameThatBecomesPath",
                    L"cmdseek tool",
                    {L"\uff30\uff21\uff34\uff28=A", L"PATH=B"},
                    kWesternEurope,
                    "path"},
        AlteredCase{
            "WithoutPathNothingIsRead", L"cmdseek tool", {L"pathext=.\u221e"}, kWesternEurope, std::nullopt},
        AlteredCase{"Utf8CarriesEverything",
                    L"cmdseek tool\U0001F600",
                    {L"path=Users\\\u5f20\u4f1f\\bin", L"pathext=.\u221e"},
                    CP_UTF8,
                    std::nullopt},
        AlteredCase{"Utf8CannotCarryABrokenSurrogate",
                    L"cmdseek tool\xd800",
                    {L"path=A"},
                    CP_UTF8,
                    "the command name"}),
    [](const testing::TestParamInfo<AlteredCase>& param) { return std::string(param.param.title); });

}  // namespace
}  // namespace cmdseek
