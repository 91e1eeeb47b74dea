/*
 * Flattens the argument vector into one string, left to right.
 */
#include "command_name.h"

namespace cmdseek {

std::string buildCommandName(int argc, const char* const argv[]) {
  std::string name;
  if (argc < 2) return name;
  name = argv[1];
  // Starting at 2 avoids a leading space: p, a, b gives "a b".
  for (int i = 2; i < argc; ++i) {
    name += ' ';
    name += argv[i];
  }
  return name;
}

}  // namespace cmdseek
