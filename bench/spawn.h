// Starts one program with an exact command line, environment and folder, its streams on the
// null device, and measures it.
#pragma once

#include <string>
#include <vector>

struct RunPlan {
  std::string label;
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::vector<std::string> environment;
  std::string directory;
};

struct RunSample {
  double seconds = 0;    // from start to reaped
  long long status = 0;  // exit status
};

RunSample runOnce(const RunPlan& plan);

// The peak resident memory of one run of the program itself, in KiB; -1 where the platform
// does not tell.
long peakResidentKiB(const RunPlan& plan);
