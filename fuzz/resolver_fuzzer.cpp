// The resolver over an arbitrary name, directory list and extension list, with an in-memory
// file system that reads paths by their text as Windows does, has devices and has folders it
// cannot search, checked against a plain model of the search order and against a search that
// skips nothing.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "resolver.h"

namespace {

using Strings = std::vector<std::string>;

void check(bool condition) {
  if (!condition) std::abort();
}

struct Outcome {
  Strings probes;
  std::optional<std::string> answer;
  std::string failure;
};

// A path as Windows reads it by its text: "\" and "/" alike, runs of them as one, "." and
// ".." resolved, one trailing dot dropped from a folder's name, trailing dots and spaces from
// the last component; the components.
Strings normalised(const std::string& path) {
  Strings components;
  // A verbatim path is not read: its prefix, then the names between backslashes as they are.
  if (path.rfind("\\\\?\\", 0) == 0 || path.rfind("\\??\\", 0) == 0) {
    components.push_back(path.substr(0, 4));
    for (std::size_t start = 4; start <= path.size();) {
      const std::size_t end = std::min(path.find('\\', start), path.size());
      components.push_back(path.substr(start, end - start));
      start = end + 1;
    }
    return components;
  }
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find_first_of("\\/", start), path.size());
    std::string component = path.substr(start, end - start);
    const bool last = end == path.size();
    start = end + 1;
    if (component == "..") {
      if (!components.empty()) components.pop_back();
      continue;
    }
    if (last) {
      component.erase(component.find_last_not_of(". ") + 1);
    } else if (component.size() >= 2 && component.back() == '.' && component[component.size() - 2] != '.') {
      component.pop_back();  // one trailing dot off a folder's name
    }
    if (!component.empty() && component != ".") components.push_back(component);
  }
  return components;
}

std::string joined(const Strings& components) {
  std::string path;
  for (const std::string& component : components) path += (path.empty() ? "" : "\\") + component;
  return path;
}

// The names Windows gives to devices, any case, with trailing spaces, an extension or a colon:
// CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM and LPT with a digit or a superscript 1, 2 or 3.
bool isDeviceName(const std::string& name) {
  static const std::regex device(
      "([Cc][Oo][Nn]|[Pp][Rr][Nn]|[Aa][Uu][Xx]|[Nn][Uu][Ll]|[Cc][Oo][Nn][Ii][Nn]\\$|[Cc][Oo][Nn][Oo][Uu][Tt]"
      "\\$|"
      "([Cc][Oo][Mm]|[Ll][Pp][Tt])([0-9]|\xb9|\xb2|\xb3|\xc2\xb9|\xc2\xb2|\xc2\xb3)) *([.:][^]*)?");
  return std::regex_match(name, device);
}

// Files and folders by their normalised paths, devices, and folders that cannot be searched:
// nothing but a device in such a folder or below it is found.
struct FileSystem {
  std::set<std::string> existing;
  std::set<std::string> unsearchableFolders;

  void addEntry(const std::string& path) { existing.insert(joined(normalised(path))); }
  void addUnsearchableFolder(const std::string& path) {
    unsearchableFolders.insert(joined(normalised(path)));
  }

  cmdseek::ProbeResult probe(const std::string& candidate) const {
    Strings components = normalised(candidate);
    // A device is there whatever folder its name is written in (but for a verbatim path).
    if (!components.empty() && components[0] != "\\\\?\\" && components[0] != "\\??\\" &&
        isDeviceName(components.back()))
      return cmdseek::ProbeResult::found;
    const std::string path = joined(components);
    while (!components.empty()) {
      components.pop_back();
      if (unsearchableFolders.count(joined(components)) != 0) return cmdseek::ProbeResult::folderUnsearchable;
    }
    return existing.count(path) != 0 ? cmdseek::ProbeResult::found : cmdseek::ProbeResult::notFound;
  }
};

// The folder a candidate's probe tells of: its text up to the last separator, none when the
// last component names no entry there (nothing, dots and spaces, a device name).
std::optional<std::string> folderOf(const std::string& candidate) {
  const bool verbatim = candidate.rfind("\\\\?\\", 0) == 0 || candidate.rfind("\\??\\", 0) == 0;
  const auto separator = verbatim ? candidate.rfind('\\') : candidate.find_last_of("\\/");
  if (separator == std::string::npos) return std::nullopt;
  const std::string last = candidate.substr(separator + 1);
  if (last.find_first_not_of(". ") == std::string::npos) return std::nullopt;
  std::string base = last.substr(0, last.find_first_of(".:"));
  base.erase(base.find_last_not_of(' ') + 1);
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static const std::set<std::string> devices = [] {
    std::set<std::string> names{"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const std::string port : {"COM", "LPT"}) {
      for (const std::string number : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "\xb9", "\xb2",
                                       "\xb3", "\xc2\xb9", "\xc2\xb2", "\xc2\xb3"})
        names.insert(port + number);
    }
    return names;
  }();
  if (devices.count(base) != 0) return std::nullopt;
  return candidate.substr(0, separator);
}

// The candidates in the search order: every directory for the name as it is when it has a
// dot; otherwise every directory for name + the first extension, then the second, and so on.
Strings candidatesInOrder(const Strings& directories, const Strings& extensions, const std::string& name) {
  Strings names;
  if (name.find('.') != std::string::npos) {
    names.push_back(name);
  } else {
    for (const std::string& extension : extensions) names.push_back(name + extension);
  }
  Strings candidates;
  for (const std::string& probed : names) {
    for (const std::string& directory : directories) candidates.push_back(directory + "\\" + probed);
  }
  return candidates;
}

// The search order less the candidates in a folder that an earlier probe of this lookup found
// unsearchable.
Outcome model(const Strings& candidates, const std::string& name, const FileSystem& files) {
  Outcome outcome;
  std::set<std::string> unsearchable;
  for (const std::string& candidate : candidates) {
    const auto folder = folderOf(candidate);
    if (folder && unsearchable.count(*folder) != 0) continue;
    outcome.probes.push_back(candidate);
    const auto result = files.probe(candidate);
    if (result == cmdseek::ProbeResult::found) {
      outcome.answer = candidate;
      return outcome;
    }
    if (result == cmdseek::ProbeResult::folderUnsearchable && folder) unsearchable.insert(*folder);
  }
  outcome.failure = "Could Not Find File In path:: " + name;
  return outcome;
}

// The first candidate the file system has, with nothing skipped: what the answer must be.
std::optional<std::string> firstFound(const Strings& candidates, const FileSystem& files) {
  for (const std::string& candidate : candidates) {
    if (files.probe(candidate) == cmdseek::ProbeResult::found) return candidate;
  }
  return std::nullopt;
}

// Mostly pieces of paths made of separators, dots, spaces, the search's patterns, device names
// and a few names, so that candidates leave and re-enter folders; sometimes any bytes.
std::string consumePiece(FuzzedDataProvider& input, std::size_t maxBytes) {
  if (input.ConsumeBool()) return input.ConsumeRandomLengthString(maxBytes);
  static const char* const tokens[] = {"\\",   "/",  ".",    "..", " ", "A", "sub", "t", ".exe", "nul",
                                       "\\..", "A.", "..\\", ". ", "*", "?", "<",   ">", "\""};
  std::string piece;
  for (auto count = input.ConsumeIntegralInRange(0, 4); count > 0; --count)
    piece += tokens[input.ConsumeIntegralInRange<std::size_t>(0, std::size(tokens) - 1)];
  return piece;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string name = consumePiece(input, 64);
  Strings directories;
  Strings extensions;
  for (auto count = input.ConsumeIntegralInRange(0, 8); count > 0; --count)
    directories.push_back(consumePiece(input, 16));
  for (auto count = input.ConsumeIntegralInRange(0, 8); count > 0; --count)
    extensions.push_back(consumePiece(input, 8));

  // Existing entries are mostly built from the same parts, so that hits are common; so are
  // the folders that cannot be searched (a file may be one: a folder on the way that is a file).
  FileSystem files;
  const auto anyDirectory = [&]() -> const std::string& {
    return directories[input.ConsumeIntegralInRange<std::size_t>(0, directories.size() - 1)];
  };
  for (auto count = input.ConsumeIntegralInRange(0, 4); count > 0; --count) {
    if (input.ConsumeBool() || directories.empty()) {
      files.addEntry(consumePiece(input, 32));
      continue;
    }
    std::string entry = anyDirectory() + '\\' + name;
    if (!extensions.empty() && input.ConsumeBool())
      entry += extensions[input.ConsumeIntegralInRange<std::size_t>(0, extensions.size() - 1)];
    files.addEntry(entry);
  }
  for (auto count = input.ConsumeIntegralInRange(0, 3); count > 0; --count) {
    if (directories.empty() || input.ConsumeBool()) {
      files.addUnsearchableFolder(consumePiece(input, 16));
    } else {
      files.addUnsearchableFolder(anyDirectory() +
                                  (input.ConsumeBool() ? '\\' + consumePiece(input, 8) : ""));
    }
  }

  const Strings candidates = candidatesInOrder(directories, extensions, name);
  const Outcome expected = model(candidates, name, files);
  Outcome actual;
  auto probe = [&](const std::string& candidate) {
    actual.probes.push_back(candidate);
    return files.probe(candidate);
  };
  try {
    actual.answer = cmdseek::resolveWith(directories, extensions, name, probe);
  } catch (const cmdseek::LookupFailure& failure) {
    actual.failure = failure.what();
  }
  // Anything else leaving the resolver ends the run as a crash.

  check(actual.probes == expected.probes);
  check(actual.answer == expected.answer);
  // What is left out never changes the answer.
  check(actual.answer == firstFound(candidates, files));
  // what() is a C string: a name from the command line never holds a NUL, but one made
  // here may, and the text then ends there.
  check(actual.failure == expected.failure.c_str());
  const bool dotted = name.find('.') != std::string::npos;
  check(actual.probes.size() <= (dotted ? 1 : extensions.size()) * directories.size());
  return 0;
}
