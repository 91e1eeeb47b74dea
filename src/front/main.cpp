// cmdseek: prints which file would run if the command name on the command line were typed.
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "command_name.h"
#include "lookup.h"
#include "platform_text.h"
#include "usage.h"

namespace {

// The messages that are the program's own, rather than the lookup's, say whose they are.
std::runtime_error ownFailure(const std::string& text) { return std::runtime_error("cmdseek: " + text); }

}  // namespace

int main(int argc, char* argv[]) {
  using cmdseek::StandardStream;
  // "/?" is how Windows users ask for help; no file can carry that name.
  if (argc < 2 || (argc == 2 && std::string_view(argv[1]) == "/?")) {
    cmdseek::printUsage(StandardStream::error());
    return -1;
  }
  const std::string commandName = cmdseek::buildCommandName(argc, argv);
  int status = 0;
  try {
    if (const auto altered = cmdseek::alteredInput())
      throw ownFailure(std::string(*altered) +
                       " holds characters that the system code page cannot represent");
    cmdseek::loadSearchLists();
    const std::string found = cmdseek::resolveCommand(commandName);
    const cmdseek::AnswerWritten written = cmdseek::writeAnswer(StandardStream::output(), found);
    switch (written.outcome) {
      case cmdseek::AnswerWritten::Outcome::written:
        break;
      // An answer that never reached its reader is no success.
      case cmdseek::AnswerWritten::Outcome::notWritten:
        throw ownFailure("could not write the result to standard output");
      // A path its reader decodes as another path is worse than no answer.
      case cmdseek::AnswerWritten::Outcome::readerCodePageLacks:
        throw ownFailure("the answer holds characters that the console's code page " +
                         std::to_string(written.codePage) +
                         " cannot represent; chcp 65001 lets them through");
    }
  } catch (const std::exception& failure) {
    cmdseek::writeMessage(StandardStream::error(), failure.what());
    status = -1;
  }
  return status;
}
