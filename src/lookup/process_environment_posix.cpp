#include <unistd.h>

#include "process_environment.h"

namespace cmdseek {

Environment processEnvironment() { return environ; }

}  // namespace cmdseek
