// What the front end needs of the platform's text: whether the inputs arrived as typed, and
// the standard streams that its lines and its answer are written to.
#pragma once

#include <optional>
#include <string_view>

namespace cmdseek {

// The first input ("the command name", "path" or "pathext") that reached the program altered
// by the conversion into the process code page (a character replaced by "?" or a look-alike);
// nothing when all of them say exactly what the user gave.
std::optional<std::string_view> alteredInput();

// A standard stream and what it is attached to, found out once, when it is made; everything
// written to it asks that.
class StandardStream {
 public:
  enum class Kind {
    console,     // shows characters, whatever its code page
    bytes,       // a file, a pipe or the NUL device
    unwritable,  // closed, or never given
  };

  // What standard output, and standard error, are now.
  static StandardStream output();
  static StandardStream error();

  StandardStream(Kind kind, unsigned readerCodePage, void* handle)
      : kind_(kind), readerCodePage_(readerCodePage), handle_(handle) {}

  Kind kind() const { return kind_; }
  // For bytes: the code page their reader decodes them with; 0 when that is the process's own
  // code page, or when nobody reads them (NUL).
  unsigned readerCodePage() const { return readerCodePage_; }
  // The platform's own handle of the stream.
  void* handle() const { return handle_; }

 private:
  Kind kind_;
  unsigned readerCodePage_;
  void* handle_;
};

// What became of the answer.
struct AnswerWritten {
  enum class Outcome { written, notWritten, readerCodePageLacks };
  Outcome outcome;
  unsigned codePage = 0;  // for readerCodePageLacks: the page that lacks a character
};

// Writes the answer, a path in the process code page, and a line end, as the stream's reader
// decodes it; a character the reader's code page lacks is never replaced by another, which
// would name another path: then nothing is written.
AnswerWritten writeAnswer(const StandardStream& stream, std::string_view path);

// Writes a line of the program's own (a failure, the usage screen) and a line end; a
// character the reader's code page lacks shows as that page's default character. False when
// any of it failed to reach the stream.
bool writeMessage(const StandardStream& stream, std::string_view line);

}  // namespace cmdseek
