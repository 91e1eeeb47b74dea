// What a standard stream of the Windows build is attached to.
#pragma once

#include <windows.h>

#include <cstdio>

namespace cmdseek {

// The system handle under `stream`; INVALID_HANDLE_VALUE when it has none.
HANDLE handleOf(std::FILE* stream);

// True when `handle` is a console, which shows characters rather than bytes.
bool isConsole(HANDLE handle);

}  // namespace cmdseek
