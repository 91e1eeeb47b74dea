#include "output.h"

#include <string>

#include "console_output.h"
#include "reader_encoding.h"

namespace cmdseek {

bool writeLine(std::FILE* stream, std::string_view text) {
  if (const auto written = writeConsoleLine(stream, text)) return *written;
  // One write for the whole line, also where the stream is unbuffered.
  std::string line = bytesForReader(stream, text);
  line += '\n';
  const bool written = std::fwrite(line.data(), 1, line.size(), stream) == line.size();
  const bool flushed = std::fflush(stream) == 0;
  return written && flushed && !std::ferror(stream);
}

}  // namespace cmdseek
