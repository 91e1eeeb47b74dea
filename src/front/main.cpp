// cmdseek: prints which file would run if the command name on the command line were typed.
#include <cstdio>
#include <exception>
#include <string>

#include "command_name.h"
#include "input_encoding.h"
#include "lookup.h"
#include "output.h"
#include "usage.h"

int main(int argc, char* argv[]) {
  if (argc < 2) {
    cmdseek::printUsage();
    return -1;
  }
  const std::string commandName = cmdseek::buildCommandName(argc, argv);
  int status = 0;
  try {
    cmdseek::requireExactInputs();
    cmdseek::loadSearchLists();
    const std::string found = cmdseek::resolveCommand(commandName);
    // An answer that never reached its reader is no success.
    if (!cmdseek::writeLine(stdout, found)) {
      cmdseek::writeLine(stderr, "cmdseek: could not write the result to standard output");
      status = -1;
    }
  } catch (const std::exception& failure) {
    cmdseek::writeLine(stderr, failure.what());
    status = -1;
  }
  return status;
}
