#pragma once

namespace cmdseek {

// The usage screen, on standard error.
void printUsage();

}  // namespace cmdseek
