// Line output on the standard streams: every line is flushed as it is written.
#pragma once

#include <cstdio>
#include <string_view>

namespace cmdseek {

// Writes `text`, a newline and a flush, as the stream's reader decodes it (see
// reader_encoding.h); false when any of it failed to reach the stream.
bool writeLine(std::FILE* stream, std::string_view text);

}  // namespace cmdseek
