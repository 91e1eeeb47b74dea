// Runs the program under test with an exact command line and environment, and keeps what
// it wrote, byte for byte.
#pragma once

#include <string>
#include <vector>

#include "case_table.h"

namespace blackbox {

Platform hostPlatform();
// Whether the runner runs under Wine, which says so by an export of its own.
bool underWine();
// The major version of that Wine ("8.0" gives 8), or 0 on Windows itself and on POSIX.
int wineMajorVersion();
// Windows: whether this system reads a device name with an extension in any folder ("nul.exe")
// as the device, as Windows before 11 and Wine do; Windows 11 and Server 2025 read it as a
// file name. Asked of the system (GetFullPathNameW), not guessed from its version. POSIX: false.
bool nulExeIsADevice();

// The program's own arguments after GoogleTest took its flags, in UTF-8 (argv[0] first).
std::vector<std::string> programArguments(int argc, char** argv);

struct ProcessRun {
  std::string out;
  std::string err;
  long long status = 0;  // the exit status as this platform reports it
  std::string signal;    // POSIX: the signal that ended the program ("PIPE", or its number)
  std::string trouble;   // set when the run itself went wrong (no start, killed, hung)
};

struct ProcessRequest {
  std::string program;  // absolute
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  std::string workingDirectory;
  std::string captureDirectory;  // where the two streams are saved, outside the working directory
  Stdout out = Stdout::File;
  unsigned consoleCodePage = 0;
  // Windows: the command line exactly, instead of one made from the program and arguments.
  std::string exactCommandLine;
  // Windows: started as a launcher that hides the window does it (CREATE_NO_WINDOW), with a
  // console of its own that nobody sees.
  bool hiddenConsole = false;
  // Windows: how long the program may run before it is ended as "did not finish in time".
  unsigned timeLimitMs = 60000;
};

ProcessRun runProcess(const ProcessRequest& request);

// What the platform shows a parent for the status the program returned (-1 becomes 255 on
// POSIX and 0xFFFFFFFF on Windows).
long long reportedStatus(long long returned);

}  // namespace blackbox
