// UTF-8 and UTF-16 for the Windows test programs, which hand the programs they start every
// character exactly through the wide calls.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace support {

inline std::wstring wideFromUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0)
    throw std::runtime_error("not UTF-8 (mark such a case \"encoding cp1252\"): " + std::string(text));
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
  return wide;
}

inline std::string utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

// The full path Windows makes of PATH (GetFullPathNameW: "/", ".", ".." and the current
// folder), at any length; empty when it cannot make one.
inline std::wstring fullPathOf(const std::wstring& path) {
  std::wstring full(32768, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  full.resize(length < full.size() ? length : 0);
  return full;
}

// An environment variable's value in UTF-8, or nothing when it is not set. (MSVC deprecates
// getenv.)
inline std::optional<std::string> environmentValue(const wchar_t* name) {
  const DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
  if (needed == 0) return std::nullopt;
  std::wstring value(needed, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), needed);
  if (length >= needed) return std::nullopt;
  value.resize(length);
  return utf8FromWide(value);
}

// The program's arguments as the wide command line holds them, without GoogleTest's own flags:
// the narrow argv is in the system code page and may have lost characters (a build folder
// named outside it).
inline std::vector<std::wstring> wideArguments() {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> arguments;
  for (int i = 0; words != nullptr && i < count; ++i) {
    const std::wstring_view word(words[i]);
    if (i > 0 && (word.substr(0, 8) == L"--gtest_" || word.substr(0, 7) == L"-gtest_" ||
                  word.substr(0, 7) == L"/gtest_"))
      continue;
    arguments.emplace_back(word);
  }
  LocalFree(words);
  return arguments;
}

// For the test programs whose arguments are the programs under test: their paths, made
// absolute; empty, after a usage line naming them (`usage`), when there are not `count`.
inline std::vector<std::wstring> programArguments(const char* self, const char* usage, std::size_t count) {
  const std::vector<std::wstring> arguments = wideArguments();
  if (arguments.size() != count + 1) {
    std::fprintf(stderr, "usage: %s %s\n", self, usage);
    return {};
  }
  std::vector<std::wstring> programs;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    wchar_t full[MAX_PATH + 1];
    const DWORD length = GetFullPathNameW(arguments[i].c_str(), MAX_PATH + 1, full, nullptr);
    programs.push_back(length > 0 && length <= MAX_PATH ? std::wstring(full, length) : arguments[i]);
  }
  return programs;
}

// The one argument of a test program that takes the cmdseek.exe under test.
inline std::wstring cmdseekArgument(const char* self) {
  const std::vector<std::wstring> programs = programArguments(self, "CMDSEEK", 1);
  return programs.empty() ? std::wstring() : programs.front();
}

}  // namespace support
