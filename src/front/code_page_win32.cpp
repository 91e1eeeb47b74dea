#include "code_page_win32.h"

#include <climits>

namespace cmdseek {
namespace {

// The text of the page's own bytes for `text`, converted with `flags`; nothing when the page
// refuses the conversion.
std::optional<std::string> narrowedWith(std::wstring_view text, UINT codePage, DWORD flags) {
  if (text.empty()) return std::string();
  if (text.size() > INT_MAX) return std::nullopt;
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::nullopt;
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, flags, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

// No look-alikes; the pages that take no flags (UTF-7, GB18030, ISCII …) have none to give.
std::optional<std::string> narrowedWithoutBestFit(std::wstring_view text, UINT codePage) {
  if (auto narrow = narrowedWith(text, codePage, WC_NO_BEST_FIT_CHARS)) return narrow;
  return narrowedWith(text, codePage, 0);
}

}  // namespace

std::string bestFitNarrowed(std::wstring_view text, UINT codePage) {
  return narrowedWith(text, codePage, 0).value_or(std::string());
}

std::optional<std::wstring> exactlyWidened(std::string_view text, UINT codePage) {
  if (text.empty()) return std::wstring();
  if (text.size() > INT_MAX) return std::nullopt;
  const int size = static_cast<int>(text.size());
  // UTF-7 and a few others take no flags: a byte they cannot read still fails the caller's
  // round trip.
  DWORD flags = MB_ERR_INVALID_CHARS;
  int length = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
  if (length <= 0 && GetLastError() == ERROR_INVALID_FLAGS) {
    flags = 0;
    length = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
  }
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), length);
  return wide;
}

std::optional<std::string> exactlyNarrowed(std::wstring_view text, UINT codePage) {
  auto narrow = narrowedWithoutBestFit(text, codePage);
  // A character had a place when the bytes read back as itself.
  if (!narrow || exactlyWidened(*narrow, codePage) != std::wstring(text)) return std::nullopt;
  return narrow;
}

std::string narrowedWithDefaultCharacter(std::wstring_view text, UINT codePage) {
  return narrowedWithoutBestFit(text, codePage).value_or(std::string());
}

}  // namespace cmdseek
