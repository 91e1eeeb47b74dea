#include "input_encoding.h"

namespace cmdseek {

// Arguments, environment and file names are bytes here, and reach the program unchanged.
void requireExactInputs() {}

}  // namespace cmdseek
