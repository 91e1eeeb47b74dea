// Whether a Windows test program runs under Wine, which says so by an export of its own
// ntdll: where Wine answers otherwise than Windows documents, the tests say which they take.
#pragma once

#include <windows.h>

namespace support {

inline bool underWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

}  // namespace support
