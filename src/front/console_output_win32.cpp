#include <io.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "code_page_win32.h"
#include "console_output.h"

namespace cmdseek {

std::optional<bool> writeConsoleLine(std::FILE* stream, std::string_view text) {
  const int descriptor = _fileno(stream);
  if (descriptor < 0) return std::nullopt;
  const auto console = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  DWORD mode = 0;
  if (console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &mode)) return std::nullopt;

  // The console takes UTF-16 from WriteConsoleW whatever its own code page is.
  std::wstring line = widened(text, CP_ACP);
  if (line.empty() && !text.empty()) return false;
  line += L"\r\n";

  // Whatever the stream still holds goes first, so that lines keep their order.
  if (std::fflush(stream) != 0) return false;
  // Older consoles take only so much in one call.
  constexpr std::size_t chunk = 8192;
  for (std::size_t done = 0; done < line.size();) {
    const auto count = static_cast<DWORD>(std::min(chunk, line.size() - done));
    DWORD written = 0;
    if (!WriteConsoleW(console, line.data() + done, count, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

}  // namespace cmdseek
