// Whether a Windows test program runs under Wine, which says so by an export of its own
// ntdll: where Wine answers otherwise than Windows documents, the tests say which they take.
#pragma once

#include <windows.h>

namespace support {

inline bool underWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// The major version of the Wine the program runs under ("8.0" gives 8), or 0 on Windows.
inline int wineMajorVersion() {
  const FARPROC found = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version");
  if (found == nullptr) return 0;
  // Through the generic function type, which a function pointer may be cast to and from.
  using Version = const char*(__cdecl*)();
  const auto version = reinterpret_cast<Version>(reinterpret_cast<void (*)()>(found));
  int major = 0;
  for (const char* c = version(); *c >= '0' && *c <= '9'; ++c) major = major * 10 + (*c - '0');
  return major;
}

}  // namespace support
