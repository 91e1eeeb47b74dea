// Lines for an interactive console, which shows text by characters rather than bytes.
#pragma once

#include <cstdio>
#include <optional>
#include <string_view>

namespace cmdseek {

// When `stream` is a console, writes `text` and a line end there so that it shows the
// characters `text` holds in the process code page, whatever the console's own code page, and
// tells whether all of it was written. Nothing, when `stream` is not a console: the caller
// writes the bytes.
std::optional<bool> writeConsoleLine(std::FILE* stream, std::string_view text);

}  // namespace cmdseek
