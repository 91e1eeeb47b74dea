// The narrow strings the lookup works on must say exactly what the user gave.
#pragma once

namespace cmdseek {

// Throws std::runtime_error, naming the input, when the command name, `path` or `pathext`
// reached the program altered by the conversion into the process code page (a character
// replaced by "?" or by a look-alike): such an input is never looked up.
void requireExactInputs();

}  // namespace cmdseek
