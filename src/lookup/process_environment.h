// Access to the process's own environment, which each platform keeps in its own place.
#pragma once

namespace cmdseek {

// A null-terminated array of "NAME=value" strings, as the C runtime keeps it.
using Environment = const char* const*;

Environment processEnvironment();

}  // namespace cmdseek
