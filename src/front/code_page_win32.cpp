#include "code_page_win32.h"

#include <climits>

namespace cmdseek {

std::string narrowed(std::wstring_view text, UINT codePage) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

std::wstring widened(std::string_view text, UINT codePage) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
  return wide;
}

Reencoded reencoded(std::wstring_view text, UINT codePage) {
  if (text.empty()) return {};
  if (text.size() > INT_MAX) return {{}, false};
  const int size = static_cast<int>(text.size());
  // Some pages (UTF-7, GB18030, ISCII …) take no flags; their round trip below still tells.
  DWORD flags = WC_NO_BEST_FIT_CHARS;
  int length = WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) {
    flags = 0;
    length = WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, nullptr, nullptr);
  }
  if (length <= 0) return {{}, false};
  Reencoded result{std::string(static_cast<std::size_t>(length), '\0'), true};
  WideCharToMultiByte(codePage, flags, text.data(), size, result.bytes.data(), length, nullptr, nullptr);
  // A character had a place when it reads back as itself.
  result.exact = widened(result.bytes, codePage) == text;
  return result;
}

}  // namespace cmdseek
