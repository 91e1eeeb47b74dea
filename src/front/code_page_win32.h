// Text between UTF-16 and a code page, for the Windows build's checks and console lines.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace cmdseek {

// `text` in `codePage`, as the C runtime converts it (unmapped characters become "?" or a
// look-alike); empty when `text` is empty or cannot be converted.
std::string narrowed(std::wstring_view text, UINT codePage);

// `text`, in `codePage`, as UTF-16; empty when `text` is empty or cannot be converted.
std::wstring widened(std::string_view text, UINT codePage);

// `text` in `codePage` for a reader of that page: no look-alikes, the page's default
// character for what it lacks, and whether every character had a place.
struct Reencoded {
  std::string bytes;
  bool exact = true;
};
Reencoded reencoded(std::wstring_view text, UINT codePage);

}  // namespace cmdseek
