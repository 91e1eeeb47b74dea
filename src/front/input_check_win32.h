// How the Windows build tells whether its narrow inputs were converted without loss.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

namespace cmdseek {

// Where the C runtimes end the program name, the first word of a command line.
enum class ProgramNameEnd {
  // The system's msvcrt.dll: a quoted name ends at its closing quotation mark, so that
  // "C:\x\cmdseek.exe"tool has the argument tool; an unquoted one at the first space or tab.
  atClosingQuote,
  // The Universal C Runtime: at the first space or tab outside quotation marks, so that
  // "C:\x\cmdseek.exe"tool is one word and has no argument.
  atBlankOutsideQuotes,
};

// The rule of the C runtime this program is linked with.
#if defined(_UCRT) || defined(_MSC_VER)
inline constexpr ProgramNameEnd linkedRuntimeProgramNameEnd = ProgramNameEnd::atBlankOutsideQuotes;
#else
inline constexpr ProgramNameEnd linkedRuntimeProgramNameEnd = ProgramNameEnd::atClosingQuote;
#endif

// The part of a command line after the program name, split off as a C runtime does it.
std::wstring_view argumentsOf(std::wstring_view commandLine, ProgramNameEnd rule);

// True when `text` converts to `codePage` and back unchanged.
bool convertsExactly(std::wstring_view text, UINT codePage);

// Which input the conversion into `codePage` altered, first of "the command name" (from the
// wide command line, split as the linked runtime splits it), "path" and "pathext" (the
// entries of the wide environment block that the narrow environment makes the lookup read);
// nothing when none was altered.
std::optional<std::string_view> firstAlteredInput(std::wstring_view commandLine, const wchar_t* environment,
                                                  UINT codePage);

}  // namespace cmdseek
