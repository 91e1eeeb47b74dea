#include "output.h"

namespace cmdseek {

bool writeLine(std::FILE* stream, std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
                       std::fputc('\n', stream) != EOF;
  const bool flushed = std::fflush(stream) == 0;
  return written && flushed && !std::ferror(stream);
}

}  // namespace cmdseek
