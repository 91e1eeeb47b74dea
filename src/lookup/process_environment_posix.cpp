#include "process_environment.h"

// POSIX keeps the environment here; <unistd.h> declares it only with _GNU_SOURCE.
extern "C" char** environ;

namespace cmdseek {

Environment processEnvironment() { return environ; }

}  // namespace cmdseek
