// cmdseek writing to a real console: the characters on the screen are the ones looked up,
// whatever the console's own code page. Each test writes to a screen buffer of its own, which
// is never shown, and puts the console's code page back: the console may be the user's.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "cmdseek_version.h"
#include "wide_text.h"

namespace {

std::wstring program;                 // cmdseek.exe, from the command line
std::wstring programWithoutManifest;  // its twin without the manifest

class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override {
    // The console this test runs in, or else a new one. (Under Wine only a console on a
    // terminal has screen buffers to read: `tests/wine/winectl terminal` gives it one.)
    if (GetConsoleOutputCP() == 0) AllocConsole();
    previousCodePage_ = GetConsoleOutputCP();
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    screen_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        &inherit, CONSOLE_TEXTMODE_BUFFER, nullptr);
    ASSERT_NE(screen_, INVALID_HANDLE_VALUE) << "no console screen buffer: error " << GetLastError();
    // Wide enough for the usage screen's longest line; a buffer is never narrower than its
    // window, which may be wider still.
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(screen_, &info)) << "error " << GetLastError();
    if (static_cast<std::size_t>(info.dwSize.X) < kWidth) {
      ASSERT_TRUE(SetConsoleScreenBufferSize(screen_, {static_cast<SHORT>(kWidth), info.dwSize.Y}))
          << "error " << GetLastError() << " for a buffer of " << info.dwSize.X << " x " << info.dwSize.Y;
    }
    // A console code page that has none of the characters looked up.
    ASSERT_TRUE(SetConsoleOutputCP(437));

    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    work_ = std::wstring(temp) + L"cmdseek-console-" + std::to_wstring(GetCurrentProcessId());
    for (const wchar_t* folder : {L"", L"\\A", L"\\B", L"\\\u00d8l"})
      CreateDirectoryW((work_ + folder).c_str(), nullptr);
    for (const wchar_t* file : kFiles) touch(file);
  }

  void TearDown() override {
    for (const wchar_t* file : kFiles) DeleteFileW((work_ + L"\\" + file).c_str());
    for (const wchar_t* folder : {L"\\\u00d8l", L"\\B", L"\\A", L""})
      RemoveDirectoryW((work_ + folder).c_str());
    if (screen_ != INVALID_HANDLE_VALUE) CloseHandle(screen_);
    if (previousCodePage_ != 0) SetConsoleOutputCP(previousCodePage_);
  }

  void touch(const std::wstring& name) {
    const HANDLE file = CreateFileW((work_ + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
  }

  // Runs `exe` with `words` after its name, both streams on the screen buffer unless `out`
  // is given; its exit status.
  DWORD run(const std::wstring& exe, const std::wstring& words, const std::wstring& path = L"A;B",
            HANDLE out = nullptr) {
    std::wstring commandLine = L"\"" + exe + L"\"" + (words.empty() ? L"" : L" " + words);
    std::wstring environment = L"path=" + path + L'\0' + L"pathext=.exe" + L'\0' + L'\0';
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out != nullptr ? out : screen_;
    startup.hStdError = screen_;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                        environment.data(), work_.c_str(), &startup, &process)) {
      ADD_FAILURE() << "cannot start cmdseek: error " << GetLastError();
      return 0;
    }
    WaitForSingleObject(process.hProcess, 60000);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
  }

  // The text of one screen row, without its trailing blanks, in UTF-8 for readable failures.
  std::string row(SHORT y) {
    std::wstring text(kWidth, L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen_, text.data(), static_cast<DWORD>(text.size()), {0, y}, &read);
    text.resize(read);
    text.erase(text.find_last_not_of(L" \0", std::wstring::npos, 2) + 1);
    return support::utf8FromWide(text);
  }

  static constexpr std::size_t kWidth = 120;  // what a row is read to
  static constexpr const wchar_t* kFiles[] = {L"A\\tool_.exe", L"B\\tool\u0416.exe", L"\u00d8l\\tool.exe"};
  HANDLE screen_ = INVALID_HANDLE_VALUE;
  UINT previousCodePage_ = 0;
  std::wstring work_;
};

// Code page 437 has no "Ж" and no "€": written as its bytes, they would show as "?".
TEST_F(ConsoleTest, ShowsTheFoundPathAsItWasLookedUp) {
  EXPECT_EQ(run(program, L"tool\u0416"), 0u);
  EXPECT_EQ(row(0), support::utf8FromWide(L"B\\tool\u0416.exe"));
  EXPECT_EQ(row(1), "");
}

TEST_F(ConsoleTest, ShowsTheFailureWithTheNameAsTyped) {
  EXPECT_EQ(run(program, L"tool\u20ac"), 0xFFFFFFFFu);
  EXPECT_EQ(row(0), support::utf8FromWide(L"Could Not Find File In path:: tool\u20ac"));
  EXPECT_EQ(row(1), "");
}

// cmd opens "> CON" for writing only; such a handle fails GetConsoleMode but is a console.
TEST_F(ConsoleTest, AConsoleOpenedForWritingOnlyIsAConsole) {
  HANDLE writeOnly = nullptr;
  ASSERT_TRUE(
      DuplicateHandle(GetCurrentProcess(), screen_, GetCurrentProcess(), &writeOnly, GENERIC_WRITE, TRUE, 0));
  EXPECT_EQ(run(program, L"tool\u0416", L"A;B", writeOnly), 0u);
  CloseHandle(writeOnly);
  EXPECT_EQ(row(0), support::utf8FromWide(L"B\\tool\u0416.exe"));
}

TEST_F(ConsoleTest, AConsoleInputTakesNoAnswer) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(input, INVALID_HANDLE_VALUE);
  EXPECT_EQ(run(program, L"tool\u0416", L"A;B", input), 0xFFFFFFFFu);
  CloseHandle(input);
  EXPECT_EQ(row(0), "cmdseek: could not write the result to standard output");
  EXPECT_EQ(row(1), "");
}

// The console shows a tab up to the next multiple of eight columns.
TEST_F(ConsoleTest, ShowsTheUsageScreenRowByRow) {
  const std::string tab(8, ' ');
  const std::string rule(62, '-');
  const std::vector<std::string> expected{
      tab + rule,
      tab + "Cmdseek : win32 version of the unix which command.",
      tab + rule,
      tab + "Prints out which file is called when a command is given",
      "",
      tab + "cmdseek " CMDSEEK_VERSION_TEXT
            ": for each extension of pathext in turn, the current directory, "
            "then each directory of path.",
      "",
      tab + "usage : Cmdseek [cmd-name]",
      "",
      tab + "parameters:",
      tab + tab + tab + "cmd-name - the name of the command to be searched.",
      ""};
  EXPECT_EQ(run(program, L""), 0xFFFFFFFFu);
  for (std::size_t y = 0; y < expected.size(); ++y)
    EXPECT_EQ(row(static_cast<SHORT>(y)), expected[y]) << "row " << y;
}

// Without the manifest the process code page is the system's (1252 here): "Ø" is in it, and
// not in the console's 437.
TEST_F(ConsoleTest, TheBuildWithoutItsManifestShowsTheAnswerToo) {
  EXPECT_EQ(run(programWithoutManifest, L"tool", L"\u00d8l"), 0u);
  EXPECT_EQ(row(0), support::utf8FromWide(L"\u00d8l\\tool.exe"));
  EXPECT_EQ(row(1), "");
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const std::vector<std::wstring> programs =
      support::programArguments(argv[0], "CMDSEEK CMDSEEK-WITHOUT-MANIFEST", 2);
  if (programs.empty()) return 2;
  program = programs[0];
  programWithoutManifest = programs[1];
  return RUN_ALL_TESTS();
}
