#include "console_output.h"

namespace cmdseek {

// A terminal here takes bytes like any file.
std::optional<bool> writeConsoleLine(std::FILE*, std::string_view) { return std::nullopt; }

}  // namespace cmdseek
