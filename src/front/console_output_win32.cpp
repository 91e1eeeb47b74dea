#include <windows.h>

#include <string>

#include "code_page_win32.h"
#include "console_chunks.h"
#include "console_output.h"
#include "stream_handle_win32.h"

namespace cmdseek {

std::optional<bool> writeConsoleLine(std::FILE* stream, std::string_view text) {
  const HANDLE console = handleOf(stream);
  if (!isConsole(console)) return std::nullopt;

  // The console takes UTF-16 from WriteConsoleW whatever its own code page is.
  std::wstring line = widened(text, CP_ACP);
  if (line.empty() && !text.empty()) return false;
  line += L"\r\n";

  // Whatever the stream still holds goes first, so that lines keep their order.
  if (std::fflush(stream) != 0) return false;
  return writeInChunks(line, [console](const wchar_t* units, std::size_t count) -> std::size_t {
    DWORD written = 0;
    if (!WriteConsoleW(console, units, static_cast<DWORD>(count), &written, nullptr)) return 0;
    return written;
  });
}

}  // namespace cmdseek
