/*
 * Checks how the input check cuts the program name off a command line and how it reports the first
 * input that a narrow code page would change. The first test runs each command line through both
 * runtimes' rules and compares what is left. The second is driven by a table: each row's entries
 * are joined into one environment block, which goes to the check with the wide command line and a
 * code page. The answer is either nothing or the label of the input that would be altered.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "input_check_win32.h"

namespace cmdseek {
namespace {

constexpr UINT kWesternEurope = 1252;

// The two runtimes part only where a quotation mark is followed by more of the first word.
TEST(ArgumentsOfTest, SkipsTheProgramNameAsEachRuntimeDoes) {
  constexpr auto msvcrt = ProgramNameEnd::atClosingQuote;
  constexpr auto ucrt = ProgramNameEnd::atBlankOutsideQuotes;
  // What is left keeps the blank that ended the name. For a"b c"d, a tab and e, the msvcrt.dll
  // rule stops at the space, since the word does not start with a quotation mark; the UCRT rule
  // passes over the quoted space and stops at the tab.
  struct Split {
    std::wstring_view commandLine, afterMsvcrt, afterUcrt;
  };
  for (const Split& c : {
           Split{L"cmdseek.exe tool", L" tool", L" tool"},
           Split{L"\"C:\\My Tools\\cmdseek.exe\" tool", L" tool", L" tool"},
           Split{L"\"C:\\x\\cmdseek.exe\"tool", L"tool", L""},
           Split{L"\"C:\\x\\cmdseek.exe\"tool x", L"tool x", L" x"},
           Split{L"a\"b c\"d\te", L" c\"d\te", L"\te"},
           Split{L"\"unclosed quote tool", L"", L""},
           Split{L"cmdseek.exe", L"", L""},
       }) {
    EXPECT_EQ(argumentsOf(c.commandLine, msvcrt), c.afterMsvcrt) << "msvcrt.dll";
    EXPECT_EQ(argumentsOf(c.commandLine, ucrt), c.afterUcrt) << "UCRT";
  }
}

struct AlteredCase {
  const char* title;
  std::wstring commandLine;
  // Order matters: with PATH=A ahead of another path entry, only the first is judged, and letter
  // case does not tell the names apart.
  std::vector<std::wstring> environment;
  UINT codePage;
  // Nothing when the code page carries all that is looked at.
  std::optional<std::string> altered;
};

class FirstAlteredInputTest : public testing::TestWithParam<AlteredCase> {};

TEST_P(FirstAlteredInputTest, NamesTheInputTheCodePageCannotCarry) {
  const AlteredCase& c = GetParam();
  std::wstring block;
  // Each entry ends with its own null, and one more null closes the block. The check gets only a
  // pointer, so that empty entry is its sole sign of the end.
  for (const std::wstring& entry : c.environment) block += entry + L'\0';
  block += L'\0';
  const auto altered = firstAlteredInput(c.commandLine, block.c_str(), c.codePage);
  EXPECT_EQ(altered ? std::optional<std::string>(std::string(*altered)) : std::nullopt, c.altered);
}

// Titles become test names, so each must be unique and hold no spaces or punctuation.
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
