// The black-box case table: one plain-text file that every build's runner reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace blackbox {

enum class Platform { Posix, Windows };

struct FixtureEntry {
  enum class Kind { File, Directory, Link };
  Kind kind;
  std::string path;    // relative to the case's working directory, "/" separated
  std::string target;  // what a link points to
};

// Where the program's standard output goes.
enum class Stdout {
  File,
  Unwritable,         // a place where every write fails
  Pipe,               // a pipe the runner reads
  PipeWithoutReader,  // a pipe whose read end is closed before the program starts
  Null,
  Closed,  // no standard output at all
};

struct Case {
  std::string name;
  int line = 0;
  std::vector<FixtureEntry> fixture;
  std::vector<std::string> arguments;
  std::vector<std::string> environment;  // "NAME=value" entries, in order
  std::string expectedOut;               // with this platform's line ends
  std::string expectedErr;
  long long expectedStatus = 0;  // as the program returns it: -1, not 255
  std::string expectedSignal;    // POSIX: the signal that ends the program ("PIPE"), instead of a status
  Stdout out = Stdout::File;
  unsigned consoleCodePage = 0;  // Windows: run in a console with this output code page; 0: no console
  // Why Wine cannot judge the case (it answers otherwise than Windows documents, or cannot
  // make the fixture): the case is for a Windows machine and is skipped, saying so, under Wine.
  std::string notUnderWine;
};

// What {work} expands to in the table: the case's working folder, put in by the runner once the
// folder is made, absolute and written as the platform writes paths.
inline constexpr std::string_view workFolderMarker = "\x01work\x01";

// Code page 1252 bytes as UTF-8: what a Windows program of that code page hands on when it
// passes the bytes to the system.
std::string utf8FromCp1252(std::string_view bytes);

// Expands the table's tokens: {tab}, {lb} (a "{"), {xHH} (one byte), {repeat N TEXT}, {work},
// {version}.
std::string expandValue(std::string_view text);

// Reads the cases that apply to `platform`. Values are UTF-8; on Windows, the arguments,
// environment and fixture names of a case marked "encoding cp1252" are taken as that code
// page's bytes and handed on as UTF-8. Throws std::runtime_error naming the file and
// line of anything it cannot read. `nulExeIsADevice`: how the Windows that runs the cases reads
// a device name with an extension, for the lines marked with a reading. `wineMajor`: the Wine
// that runs the cases (8 for 8.0), or 0 on Windows itself, for the answers marked with one.
std::vector<Case> loadCaseTable(const std::string& path, Platform platform, bool nulExeIsADevice,
                                int wineMajor);

}  // namespace blackbox
