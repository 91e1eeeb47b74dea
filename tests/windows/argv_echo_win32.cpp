// Writes its arguments as the C runtime it is linked with split them from the command line,
// each ended by a NUL: the tests compare how cmdseek, linked with the same runtime, reads a
// command line with what this program was given.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
  _setmode(_fileno(stdout), _O_BINARY);
  for (int i = 1; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
