/*
 * Turns the text of a case table into Case records for one platform, in a single pass over its
 * lines. A line's prefixes are tested first and may drop it; then its value is expanded, and its
 * keyword selects the field of the newest case that receives it. Expansion is recursive:
 * expandValue finds a balanced token, expandToken replaces it and calls back for repeated text.
 * Some state is carried from line to line until a "case" line resets it, so the order of lines
 * matters. The first bad line ends the reading with an exception that gives the path and line
 * number.
 */
#include "case_table.h"

#include "cmdseek_version.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace blackbox {
namespace {

// Never returns, so callers can rely on the condition they tested, such as using cases.back()
// right after the check for an empty list.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

// The position of the "}" that closes the "{" at `open`.
std::size_t closingBrace(std::string_view text, std::size_t open) {
  // Counting depth lets tokens nest: in "{repeat 2 {tab}}" the first "}" only brings the depth
  // from 2 to 1, and the second one is the match.
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    if (text[i] == '}' && --depth == 0) return i;
  }
  throw std::runtime_error("unclosed \"{\" in: " + std::string(text));
}

std::string expandToken(std::string_view token) {
  if (token == "tab") return "\t";
  if (token == "lb") return "{";
  if (token == "work") return std::string(workFolderMarker);
  if (token == "version") return CMDSEEK_VERSION_TEXT;
  // Exactly two characters must follow the "x": "x41" gives "A", and "x00" gives a string holding
  // one zero byte. When strtol stops early, as on "x4g", the token falls through to the error at
  // the end.
  if (token.size() == 3 && token[0] == 'x') {
    const std::string hex(token.substr(1));
    char* end = nullptr;
    const long byte = std::strtol(hex.c_str(), &end, 16);
    if (*end == '\0') return std::string(1, static_cast<char>(byte));
  }
  if (token.substr(0, 7) == "repeat ") {
    // Only the first space separates count from text, so the text may hold spaces: "repeat 2 a b"
    // gives "a ba b". Without that space the whole rest is taken as the count, and the npos test
    // below rejects it.
    const std::string_view rest = token.substr(7);
    const auto space = rest.find(' ');
    const std::string count(rest.substr(0, space));
    char* end = nullptr;
    const unsigned long times = std::strtoul(count.c_str(), &end, 10);
    if (space != std::string_view::npos && *end == '\0') {
      // The text is expanded once, before it is repeated, so it may hold tokens, even another
      // repeat.
      const std::string unit = expandValue(rest.substr(space + 1));
      std::string repeated;
      repeated.reserve(unit.size() * times);
      for (unsigned long i = 0; i < times; ++i) repeated += unit;
      return repeated;
    }
  }
  throw std::runtime_error("unknown token {" + std::string(token) + "}");
}

// The characters of bytes 0x80 to 0x9F; the five the code page leaves free keep their value.
constexpr char16_t cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

// Every character of the code page lies below U+10000, so three bytes are the longest form needed.
// Byte 0xE9 is U+00E9 and becomes C3 A9; byte 0x80 is U+20AC and becomes E2 82 AC.
std::string utf8FromCp1252(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) {
    // Plain char may be signed; without this conversion a byte from 0x80 up could turn negative
    // and miss the range test for the table.
    const auto b = static_cast<unsigned char>(byte);
    const char16_t c = b >= 0x80 && b < 0xA0 ? cp1252High[b - 0x80] : char16_t{b};
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text += static_cast<char>(0xE0 | (c >> 12));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

// Only "{" is special, so a "}" outside a token is copied as it is. Replacements are appended
// without being scanned again, so the brace from {lb} opens no token.
std::string expandValue(std::string_view text) {
  std::string value;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') {
      value += text[i];
      continue;
    }
    const std::size_t close = closingBrace(text, i);
    value += expandToken(text.substr(i + 1, close - i - 1));
    i = close;
  }
  return value;
}

std::vector<Case> loadCaseTable(const std::string& path, Platform platform, bool nulExeIsADevice,
                                int wineMajor) {
  // Binary mode keeps the bytes as they are on both platforms; a carriage return at a line's end
  // is removed in the loop, so either kind of line end can be read.
  std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
  if (!file) throw std::runtime_error(path + ": cannot open the case table");
  const std::string lineEnd = platform == Platform::Windows ? "\r\n" : "\n";
  const std::string_view ours = platform == Platform::Windows ? "windows:" : "posix:";
  const std::string_view theirs = platform == Platform::Windows ? "posix:" : "windows:";

  constexpr std::string_view deviceReading = "windows-nul.exe-device:";
  constexpr std::string_view fileReading = "windows-nul.exe-file:";
  // One Wine's own answer: these lines end a case, and stand in place of its other answer lines
  // under that Wine (before 10, or 10 and later).
  constexpr std::string_view wine8Answer = "under-wine-8:";
  constexpr std::string_view wine10Answer = "under-wine-10:";
  // With `wineMajor` 0 both flags are false and the common answer stands. Version 9 takes the
  // first answer, as 8 does.
  const bool wine8 = platform == Platform::Windows && wineMajor > 0 && wineMajor < 10;
  const bool wine10 = platform == Platform::Windows && wineMajor >= 10;
  bool wineAnswerBegun = false;  // the current case has had a line of a Wine's answer
  bool wineAnswerTaken = false;  // and this Wine's has replaced the case's answer

  std::vector<Case> cases;
  bool cp1252 = false;       // the current case's inputs are code page 1252 bytes
  bool inTheirCase = false;  // inside a case of the other platform alone
  std::string raw;
  for (int number = 1; std::getline(file, raw); ++number) {
    const std::string where = path + ":" + std::to_string(number);
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string_view line(raw);
    // On a line of spaces alone the search gives npos, which std::min turns into the line's
    // length, leaving it empty. Trailing spaces stay, as they may belong to a value.
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    if (line.empty() || line[0] == '#') continue;
    // Asks for a space or the end after the word, so a longer keyword that merely begins with
    // "case" does not count.
    const auto startsACase = [](std::string_view rest) {
      rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
      return rest.substr(0, 5) == "case " || rest == "case";
    };
    // A line for one reading of "nul.exe" applies on Windows where the system reads it so.
    bool otherReading = false;
    for (const auto& [prefix, reading] : {std::pair{deviceReading, true}, std::pair{fileReading, false}}) {
      if (line.substr(0, prefix.size()) != prefix) continue;
      // Where nul.exe is a device, a line marked for the file reading is dropped, and the reverse;
      // elsewhere than on Windows both kinds are dropped.
      otherReading = platform != Platform::Windows || reading != nulExeIsADevice;
      line.remove_prefix(prefix.size());
      line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
      // Tested before the line can be dropped, so the mistake is reported on every platform.
      if (startsACase(line))
        fail(where, "a case is for both readings of nul.exe; only its lines are for one");
    }
    if (otherReading) continue;
    bool wineAnswer = false;
    bool thisWine = false;
    // The prefix is removed even when it names another Wine, so that the keyword behind it can
    // still be checked below.
    for (const auto& [prefix, applies] : {std::pair{wine8Answer, wine8}, std::pair{wine10Answer, wine10}}) {
      if (line.substr(0, prefix.size()) != prefix) continue;
      wineAnswer = true;
      thisWine = applies;
      line.remove_prefix(prefix.size());
      line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    }
    // Inside a shared case this drops just the one line: on POSIX "windows: out x" is passed over
    // and the case goes on. Only a prefixed "case" line makes the lines after it belong to the
    // other platform.
    if (line.substr(0, theirs.size()) == theirs) {
      // A case of the other platform's own: every line of it carries the prefix.
      if (startsACase(line.substr(theirs.size()))) inTheirCase = true;
      continue;
    }
    if (line.substr(0, ours.size()) == ours) {
      line.remove_prefix(ours.size());
      line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    }
    // Without the failure below, an unprefixed line of a dropped case would be added to the last
    // case that was kept.
    if (startsACase(line)) {
      inTheirCase = false;
    } else if (inTheirCase) {
      fail(where, "a line of a \"" + std::string(theirs) + "\" case without that prefix");
    }
    // The value starts right after the first space and keeps any further ones, so "out  x" with
    // two spaces expects " x".
    const auto space = line.find(' ');
    const std::string_view keyword = line.substr(0, space);
    const std::string_view rawValue =
        space == std::string_view::npos ? std::string_view() : line.substr(space + 1);

    if (wineAnswer) {
      // Checked before lines for another Wine are passed over, so a wrong keyword fails on every
      // system.
      if (keyword != "out" && keyword != "out-bytes" && keyword != "err" && keyword != "status")
        fail(where, "a Wine's answer is out, out-bytes, err and status lines");
      if (cases.empty()) fail(where, "a Wine's answer before the first case");
      wineAnswerBegun = true;
      if (!thisWine) continue;
      // The first line for this Wine clears the common answer and later ones add to it. After "out
      // a" and "status 1", a lone "under-wine-8: out b" expects "b" with status 0, so a status
      // other than zero has to be given again.
      if (!wineAnswerTaken) {
        Case& current = cases.back();
        current.expectedOut.clear();
        current.expectedErr.clear();
        current.expectedStatus = 0;
        wineAnswerTaken = true;
      }
    } else if (wineAnswerBegun && keyword != "case") {
      fail(where, "a case's lines for every system come before a Wine's own answer");
    }

    if (keyword == "case") {
      Case next;
      next.name = std::string(rawValue);
      next.line = number;
      // The name becomes part of a folder's path and of the test's name, hence the narrow set of
      // characters. It is taken unexpanded, so tokens are refused here too.
      if (next.name.empty() ||
          next.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
        fail(where, "a case name is lowercase letters, digits and _");
      cases.push_back(std::move(next));
      cp1252 = false;
      wineAnswerBegun = false;
      wineAnswerTaken = false;
      continue;
    }
    if (cases.empty()) fail(where, "\"" + std::string(keyword) + "\" before the first case");
    Case& current = cases.back();
    std::string value;
    // Errors from the expansion do not know their place in the table, so they are caught and
    // thrown again with it.
    try {
      value = expandValue(rawValue);
    } catch (const std::exception& error) {
      fail(where, error.what());
    }

    // Only what the program is given changes; what it writes is compared as bytes.
    const bool input = keyword == "file" || keyword == "dir" || keyword == "arg" || keyword == "env";
    // On Windows {xE9} in an "arg" line becomes C3 A9, while in an "out" line it stays one byte.
    // On POSIX the bytes are passed on unchanged.
    if (input && cp1252 && platform == Platform::Windows) value = utf8FromCp1252(value);

    if (keyword == "encoding") {
      if (value != "cp1252") fail(where, "encoding takes \"cp1252\"");
      // The flag works only from its line on, so inputs read earlier would have been left
      // unconverted.
      if (current.fixture.size() + current.arguments.size() + current.environment.size() > 0)
        fail(where, "encoding comes before the case's inputs");
      cp1252 = true;
    } else if (keyword == "file" || keyword == "dir") {
      current.fixture.push_back(
          {keyword == "file" ? FixtureEntry::Kind::File : FixtureEntry::Kind::Directory, value, {}});
    } else if (keyword == "link") {
      // The first " -> " splits the value, and 4 is its length: "a -> b/c" gives path "a" and
      // target "b/c".
      const auto arrow = value.find(" -> ");
      if (arrow == std::string::npos) fail(where, "link takes PATH -> TARGET");
      current.fixture.push_back({FixtureEntry::Kind::Link, value.substr(0, arrow), value.substr(arrow + 4)});
    } else if (keyword == "arg") {
      current.arguments.push_back(value);
    } else if (keyword == "env") {
      current.environment.push_back(value);
    } else if (keyword == "out") {
      // Repeated lines add up, and a case without any expects an empty stream.
      current.expectedOut += value + lineEnd;
    } else if (keyword == "out-bytes") {
      current.expectedOut += value;
    } else if (keyword == "err") {
      current.expectedErr += value + lineEnd;
    } else if (keyword == "status") {
      char* end = nullptr;
      current.expectedStatus = std::strtoll(value.c_str(), &end, 10);
      // An empty value needs its own test, because strtoll then leaves `end` on the terminating
      // zero, just as it does after a complete number.
      if (value.empty() || *end != '\0') fail(where, "status takes a number");
    } else if (keyword == "not-under-wine") {
      if (value.empty()) fail(where, "not-under-wine takes the reason");
      current.notUnderWine = value;
    } else if (keyword == "err-of") {
      // The range stops before the last element, which is the current case itself. The list is not
      // empty here, so end() - 1 is valid.
      const auto earlier =
          std::find_if(cases.begin(), cases.end() - 1, [&](const Case& c) { return c.name == value; });
      if (earlier == cases.end() - 1) fail(where, "err-of names no earlier case \"" + value + "\"");
      // Copies the text with its folder markers still in place, so the runner fills in this case's
      // own folder.
      current.expectedErr += earlier->expectedErr;
    } else if (keyword == "stdout") {
      if (value == "unwritable") {
        current.out = Stdout::Unwritable;
      } else if (value == "pipe") {
        current.out = Stdout::Pipe;
      } else if (value == "pipe without reader") {
        current.out = Stdout::PipeWithoutReader;
      } else if (value == "nul") {
        current.out = Stdout::Null;
      } else if (value == "closed") {
        current.out = Stdout::Closed;
      } else {
        fail(where, "stdout takes \"unwritable\", \"pipe\", \"pipe without reader\", \"nul\" or \"closed\"");
      }
    } else if (keyword == "signal") {
      if (value != "PIPE") fail(where, "signal takes \"PIPE\"");
      current.expectedSignal = value;
    } else if (keyword == "console") {
      char* end = nullptr;
      const unsigned long page = std::strtoul(value.c_str(), &end, 10);
      // Zero is refused because in a Case it means no console. strtoul accepts a minus sign and
      // wraps, so "-1" becomes a huge number that the upper bound rejects.
      if (value.empty() || *end != '\0' || page == 0 || page > 65535)
        fail(where, "console takes a code page number");
      current.consoleCodePage = static_cast<unsigned>(page);
    } else {
      // Failing here keeps a misspelt keyword from silently removing a check from its case.
      fail(where, "unknown keyword \"" + std::string(keyword) + "\"");
    }
  }
  return cases;
}

}  // namespace blackbox
