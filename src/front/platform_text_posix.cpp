// POSIX: arguments, environment, file names and output are bytes, and pass unchanged.
#include <cstdio>
#include <string>

#include "platform_text.h"

namespace cmdseek {
namespace {

std::FILE* fileOf(const StandardStream& stream) { return static_cast<std::FILE*>(stream.handle()); }

bool writeLineTo(std::FILE* file, std::string_view text) {
  // One write for the whole line, also where the stream is unbuffered.
  std::string line(text);
  line += '\n';
  const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  const bool flushed = std::fflush(file) == 0;
  return written && flushed && !std::ferror(file);
}

}  // namespace

std::optional<std::string_view> alteredInput() { return std::nullopt; }

// A terminal, a file and a pipe all take bytes, and their readers decode them as written.
StandardStream StandardStream::output() { return {Kind::bytes, 0, stdout}; }
StandardStream StandardStream::error() { return {Kind::bytes, 0, stderr}; }

AnswerWritten writeAnswer(const StandardStream& stream, std::string_view path) {
  return {writeLineTo(fileOf(stream), path) ? AnswerWritten::Outcome::written
                                            : AnswerWritten::Outcome::notWritten};
}

bool writeMessage(const StandardStream& stream, std::string_view line) {
  return writeLineTo(fileOf(stream), line);
}

}  // namespace cmdseek
