#include "usage.h"

#include "cmdseek_version.h"

namespace cmdseek {

void printUsage(const StandardStream& stream) {
  static constexpr const char* lines[] = {
      "\t--------------------------------------------------------------",
      "\tCmdseek : win32 version of the unix which command.",
      "\t--------------------------------------------------------------",
      "\tPrints out which file is called when a command is given",
      "",
      // The version, where any install shows it: a Scoop shim's file properties are the shim's.
      ("\tcmdseek " CMDSEEK_VERSION_TEXT
       ": for each extension of pathext in turn, the current directory, then each directory of "
       "path."),
      "",
      "\tusage : Cmdseek [cmd-name]",
      "",
      "\tparameters:",
      "\t\t\tcmd-name - the name of the command to be searched.",
  };
  for (const char* line : lines) writeMessage(stream, line);
}

}  // namespace cmdseek
