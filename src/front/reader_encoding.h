// The bytes that the program reading a redirected stream (a file, a pipe) decodes back into
// the text written.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace cmdseek {

// `text` (in the process code page) as the reader of `stream` decodes it; a character the
// reader's code page lacks becomes that page's default character. Unchanged for a console,
// which the console writer serves.
std::string bytesForReader(std::FILE* stream, std::string_view text);

// The reader's code page when it lacks a character of `text`; nothing when every character
// reaches the reader, or when nobody reads the stream (the NUL device).
std::optional<unsigned> readerCodePageLacking(std::FILE* stream, std::string_view text);

}  // namespace cmdseek
