// What the checks of Windows itself share: the programs they start, named on the command
// line, a folder of each test's own, and runs of a program in it.
#pragma once

#include <string>
#include <vector>

#include "run_process.h"

namespace system_checks {

struct Programs {
  std::string cmdseek;          // the cmdseek.exe under test
  std::string withoutManifest;  // its twin without the manifest (code page 1252 on most systems)
  std::string argvEcho;         // writes its arguments as its C runtime, cmdseek's, split them
  std::string whoRan;           // says which file of it ran, and with what
};
const Programs& programs();

// A new empty folder in the temporary folder, removed with this object. Paths given to it are
// relative to it, with "/" or "\".
class Folder {
 public:
  explicit Folder(const std::string& name);
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder();
  // The working folder, absolute, with "\".
  const std::string& path() const { return work_; }
  std::string operator/(const std::string& relative) const;
  void file(const std::string& relative, const std::string& content = "x") const;
  void directory(const std::string& relative) const;
  // A copy of the program that says who ran, under this name.
  void whoRan(const std::string& relative) const { copyOf(programs().whoRan, relative); }
  // A copy of the file at the absolute PATH, under this name.
  void copyOf(const std::string& path, const std::string& relative) const;
  // Runs the request's program in this folder, its streams kept apart from the folder.
  blackbox::ProcessRun run(blackbox::ProcessRequest request) const;

 private:
  std::string root_;
  std::string work_;
  std::string capture_;
};

// This process's own environment, one UTF-8 entry each, for programs such as cmd.exe that
// need the system's variables.
std::vector<std::string> inheritedEnvironment();

// The text with every "\r\n" made "\n", for comparing lines.
std::string withUnixLineEnds(std::string text);

}  // namespace system_checks
