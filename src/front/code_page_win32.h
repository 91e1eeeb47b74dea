// Text between UTF-16 and a code page, for the Windows build's input check and its lines.
// Each conversion says in its name what it does with a character the page lacks.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace cmdseek {

// `text` in `codePage` as the C runtime makes argv and the environment of it: a character the
// page lacks becomes "?" or a look-alike ("best fit"). Empty when `text` is empty or cannot
// be converted.
std::string bestFitNarrowed(std::wstring_view text, UINT codePage);

// `text`, bytes in `codePage`, as UTF-16; nothing when a byte sequence is not valid there.
std::optional<std::wstring> exactlyWidened(std::string_view text, UINT codePage);

// `text` in `codePage`, every character as itself; nothing when the page lacks one of them
// (no look-alike, no "?").
std::optional<std::string> exactlyNarrowed(std::wstring_view text, UINT codePage);

// `text` in `codePage` for a line of the program's own (a failure, the usage screen): a
// character the page lacks becomes the page's default character, never a look-alike.
std::string narrowedWithDefaultCharacter(std::wstring_view text, UINT codePage);

}  // namespace cmdseek
