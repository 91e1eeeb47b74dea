// What reads a redirected stream of a console program (cmd's for /f, PowerShell, type, a
// file read back later) decodes it with the console's output code page, the one chcp shows;
// a process without a console has no such reader, and writes the process code page.
#include <windows.h>

#include <algorithm>

#include "code_page_win32.h"
#include "reader_encoding.h"
#include "stream_handle_win32.h"

namespace cmdseek {
namespace {

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The code page that the reader of a redirected `handle` needs, when it is not the process's.
std::optional<UINT> readerCodePage(HANDLE handle) {
  if (isConsole(handle)) return std::nullopt;
  const UINT page = GetConsoleOutputCP();  // 0: no console
  if (page == 0 || page == GetACP()) return std::nullopt;
  return page;
}

}  // namespace

std::string bytesForReader(std::FILE* stream, std::string_view text) {
  if (isAscii(text)) return std::string(text);
  const auto page = readerCodePage(handleOf(stream));
  if (!page) return std::string(text);
  return reencoded(widened(text, CP_ACP), *page).bytes;
}

std::optional<unsigned> readerCodePageLacking(std::FILE* stream, std::string_view text) {
  if (isAscii(text)) return std::nullopt;
  const HANDLE handle = handleOf(stream);
  // A character device that is no console (NUL) discards what it gets.
  if (GetFileType(handle) == FILE_TYPE_CHAR && !isConsole(handle)) return std::nullopt;
  const auto page = readerCodePage(handle);
  if (!page) return std::nullopt;
  const std::wstring wide = widened(text, CP_ACP);
  if (wide.empty() || !reencoded(wide, *page).exact) return page;
  return std::nullopt;
}

}  // namespace cmdseek
