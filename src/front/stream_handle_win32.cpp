/*
 * Takes a C stream down to its system handle, and tells a console by whether GetConsoleMode
 * accepts that handle.
 */
#include "stream_handle_win32.h"

#include <io.h>

namespace cmdseek {

HANDLE handleOf(std::FILE* stream) {
  const int descriptor = _fileno(stream);
  if (descriptor < 0) return INVALID_HANDLE_VALUE;
  return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace cmdseek
