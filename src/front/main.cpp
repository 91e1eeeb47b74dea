// cmdseek: prints which file would run if the command name on the command line were typed.
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "command_name.h"
#include "input_encoding.h"
#include "lookup.h"
#include "output.h"
#include "reader_encoding.h"
#include "usage.h"

int main(int argc, char* argv[]) {
  // "/?" is how Windows users ask for help; no file can carry that name.
  if (argc < 2 || (argc == 2 && std::string_view(argv[1]) == "/?")) {
    cmdseek::printUsage();
    return -1;
  }
  const std::string commandName = cmdseek::buildCommandName(argc, argv);
  int status = 0;
  try {
    cmdseek::requireExactInputs();
    cmdseek::loadSearchLists();
    const std::string found = cmdseek::resolveCommand(commandName);
    // A path its reader decodes as another path is worse than no answer.
    if (const auto page = cmdseek::readerCodePageLacking(stdout, found)) {
      throw std::runtime_error("cmdseek: the answer holds characters that the console's code page " +
                               std::to_string(*page) + " cannot represent; chcp 65001 lets them through");
    }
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
