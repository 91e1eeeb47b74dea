// How the Windows build tells whether its narrow inputs were converted without loss.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

namespace cmdseek {

// The part of a command line after the program name, split off as the C runtime does it.
std::wstring_view argumentsOf(std::wstring_view commandLine);

// True when `text` converts to `codePage` and back unchanged.
bool convertsExactly(std::wstring_view text, UINT codePage);

// Which input the conversion into `codePage` altered, first of "the command name" (from the
// wide command line), "path" and "pathext" (the entries of the wide environment block that
// the narrow environment makes the lookup read); nothing when none was altered.
std::optional<std::string_view> firstAlteredInput(std::wstring_view commandLine, const wchar_t* environment,
                                                  UINT codePage);

}  // namespace cmdseek
