#pragma once

#include "platform_text.h"

namespace cmdseek {

// The usage screen, on `stream` (standard error).
void printUsage(const StandardStream& stream);

}  // namespace cmdseek
