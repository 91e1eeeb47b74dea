#include <cstdlib>

#include "process_environment.h"

namespace cmdseek {

// The C runtime's narrow copy of the environment block, in the block's own order.
Environment processEnvironment() { return _environ; }

}  // namespace cmdseek
