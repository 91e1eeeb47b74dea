// cmdseek writing to a real console: the characters on the screen are the ones looked up,
// whatever the console's own code page. The test makes a console of its own, hands it to
// cmdseek as its standard streams and reads the screen back.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "wide_text.h"

namespace {

std::wstring program;  // cmdseek.exe, from the command line

class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override {
    // The console this test runs in, or else a new one. (Under Wine only a console on a
    // terminal has a screen buffer to read: `tests/wine/winectl terminal` gives it one.)
    openScreen();
    if (!usable()) {
      AllocConsole();
      openScreen();
    }
    ASSERT_TRUE(usable()) << "no console screen buffer to read: error " << GetLastError();
    // A console code page that has none of the characters looked up.
    SetConsoleOutputCP(437);

    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    work_ = std::wstring(temp) + L"cmdseek-console-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(work_.c_str(), nullptr);
    CreateDirectoryW((work_ + L"\\A").c_str(), nullptr);
    CreateDirectoryW((work_ + L"\\B").c_str(), nullptr);
    touch(L"A\\toolO.exe");
    touch(L"B\\tool\u03a9.exe");
  }

  void openScreen() {
    if (screen_ != INVALID_HANDLE_VALUE) CloseHandle(screen_);
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    screen_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          &inherit, OPEN_EXISTING, 0, nullptr);
  }

  bool usable() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    return screen_ != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(screen_, &info) && info.dwSize.X > 0;
  }

  void TearDown() override {
    for (const wchar_t* file : {L"A\\toolO.exe", L"B\\tool\u03a9.exe"})
      DeleteFileW((work_ + L"\\" + file).c_str());
    RemoveDirectoryW((work_ + L"\\A").c_str());
    RemoveDirectoryW((work_ + L"\\B").c_str());
    RemoveDirectoryW(work_.c_str());
    if (screen_ != INVALID_HANDLE_VALUE) CloseHandle(screen_);
  }

  void touch(const std::wstring& name) {
    const HANDLE file = CreateFileW((work_ + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
  }

  // Runs cmdseek with both streams on the console, from a cleared screen; its exit status.
  DWORD run(const std::wstring& name) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(screen_, &info);
    DWORD cleared = 0;
    FillConsoleOutputCharacterW(screen_, L' ', static_cast<DWORD>(info.dwSize.X * info.dwSize.Y), {0, 0},
                                &cleared);
    SetConsoleCursorPosition(screen_, {0, 0});

    std::wstring commandLine = L"\"" + program + L"\" " + name;
    std::wstring environment = std::wstring(L"path=A;B") + L'\0' + L"pathext=.exe" + L'\0' + L'\0';
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = screen_;
    startup.hStdError = screen_;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT, environment.data(), work_.c_str(), &startup, &process)) {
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

  // The text of one screen row, without its trailing blanks.
  std::wstring row(SHORT y) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(screen_, &info);
    std::wstring text(static_cast<std::size_t>(info.dwSize.X), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen_, text.data(), static_cast<DWORD>(text.size()), {0, y}, &read);
    text.resize(read);
    text.erase(text.find_last_not_of(L' ') + 1);
    return text;
  }

  HANDLE screen_ = INVALID_HANDLE_VALUE;
  std::wstring work_;
};

TEST_F(ConsoleTest, ShowsTheFoundPathAsItWasLookedUp) {
  EXPECT_EQ(run(L"tool\u03a9"), 0u);
  EXPECT_EQ(support::utf8FromWide(row(0)), support::utf8FromWide(L"B\\tool\u03a9.exe"));
  EXPECT_EQ(row(1), L"");
}

TEST_F(ConsoleTest, ShowsTheFailureWithTheNameAsTyped) {
  EXPECT_EQ(run(L"tool\u221e"), 0xFFFFFFFFu);
  EXPECT_EQ(support::utf8FromWide(row(0)),
            support::utf8FromWide(L"Could Not Find File In path:: tool\u221e"));
  EXPECT_EQ(row(1), L"");
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  program = support::cmdseekArgument(argv[0]);
  if (program.empty()) return 2;
  return RUN_ALL_TESTS();
}
