// Windows: the standard streams by their system handles. A console is written characters
// (WriteConsoleW), whatever its code page. What reads a redirected stream of a console
// program (cmd's for /f, PowerShell, type, a file read back later) decodes it with the
// console's output code page, the one chcp shows; a process without a console has no such
// reader, and writes its own code page.
#include <windows.h>

#include <string>

#include "code_page_win32.h"
#include "console_chunks.h"
#include "platform_text.h"

namespace cmdseek {
namespace {

HANDLE handleOf(const StandardStream& stream) { return static_cast<HANDLE>(stream.handle()); }

// GetConsoleMode needs read access, so a console handle opened for writing alone (cmd's
// "> CON") fails it; a console write of nothing tells such a handle from NUL.
bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) return true;
  DWORD written = 0;
  return WriteConsoleW(handle, L"", 0, &written, nullptr) != 0;
}

// The code page the reader of a redirected stream decodes it with, 0 when it is the process's
// own or there is no console.
unsigned readerCodePage() {
  const UINT page = GetConsoleOutputCP();
  return page == GetACP() ? 0 : page;
}

bool writeBytes(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD count = bytes.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(bytes.size());
    if (!WriteFile(handle, bytes.data(), count, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

bool writeToConsole(HANDLE handle, std::string_view text) {
  auto line = exactlyWidened(text, CP_ACP);
  if (!line) return false;
  *line += L"\r\n";
  return writeInChunks(*line, [handle](const wchar_t* units, std::size_t count) -> std::size_t {
    DWORD written = 0;
    if (!WriteConsoleW(handle, units, static_cast<DWORD>(count), &written, nullptr)) return 0;
    return written;
  });
}

StandardStream describe(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  using Kind = StandardStream::Kind;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return StandardStream(Kind::unwritable, 0, handle);
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
    case FILE_TYPE_PIPE:
      return StandardStream(Kind::bytes, readerCodePage(), handle);
    case FILE_TYPE_CHAR:
      // A character device that is no console is NUL, which nobody reads.
      return StandardStream(isConsole(handle) ? Kind::console : Kind::bytes, 0, handle);
    default:
      // A handle that is closed, or not a stream at all.
      return StandardStream(GetLastError() == NO_ERROR ? Kind::bytes : Kind::unwritable, 0, handle);
  }
}

}  // namespace

StandardStream StandardStream::output() { return describe(STD_OUTPUT_HANDLE); }
StandardStream StandardStream::error() { return describe(STD_ERROR_HANDLE); }

AnswerWritten writeAnswer(const StandardStream& stream, std::string_view path) {
  using Outcome = AnswerWritten::Outcome;
  const HANDLE handle = handleOf(stream);
  switch (stream.kind()) {
    case StandardStream::Kind::unwritable:
      return {Outcome::notWritten};
    case StandardStream::Kind::console:
      return {writeToConsole(handle, path) ? Outcome::written : Outcome::notWritten};
    case StandardStream::Kind::bytes:
      break;
  }
  const unsigned page = stream.readerCodePage();
  if (page == 0)
    return {writeBytes(handle, std::string(path) + "\r\n") ? Outcome::written : Outcome::notWritten};
  const auto wide = exactlyWidened(path, CP_ACP);
  const auto bytes = wide ? exactlyNarrowed(*wide + L"\r\n", page) : std::nullopt;
  if (!bytes) return {Outcome::readerCodePageLacks, page};
  return {writeBytes(handle, *bytes) ? Outcome::written : Outcome::notWritten};
}

bool writeMessage(const StandardStream& stream, std::string_view line) {
  const HANDLE handle = handleOf(stream);
  switch (stream.kind()) {
    case StandardStream::Kind::unwritable:
      return false;
    case StandardStream::Kind::console:
      return writeToConsole(handle, line);
    case StandardStream::Kind::bytes:
      break;
  }
  const unsigned page = stream.readerCodePage();
  const auto wide = page == 0 ? std::nullopt : exactlyWidened(line, CP_ACP);
  if (!wide) return writeBytes(handle, std::string(line) + "\r\n");
  return writeBytes(handle, narrowedWithDefaultCharacter(*wide + L"\r\n", page));
}

}  // namespace cmdseek
