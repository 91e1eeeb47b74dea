#pragma once

#include <string>

namespace cmdseek {

// The words of the command line after the program, joined by single spaces, each exactly as
// the runtime delivered it (an empty word still adds its space).
std::string buildCommandName(int argc, const char* const argv[]);

}  // namespace cmdseek
