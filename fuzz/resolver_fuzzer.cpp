// The resolver over an arbitrary name, directory list and extension list, with an in-memory
// file system that has folders it cannot search, checked against a plain nested-loop model
// of the search order.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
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

// The folder of a candidate: its text up to the last separator, none when it ends in one.
std::optional<std::string> folderOf(const std::string& candidate) {
  const auto separator = candidate.find_last_of("\\/");
  if (separator == std::string::npos || separator + 1 == candidate.size()) return std::nullopt;
  return candidate.substr(0, separator);
}

struct FileSystem {
  std::set<std::string> existing;
  std::set<std::string> unsearchableFolders;

  cmdseek::ProbeResult probe(const std::string& candidate) const {
    const auto folder = folderOf(candidate);
    if (folder && unsearchableFolders.count(*folder) != 0) return cmdseek::ProbeResult::folderUnsearchable;
    return existing.count(candidate) != 0 ? cmdseek::ProbeResult::found : cmdseek::ProbeResult::notFound;
  }
};

// Every directory for the name as it is when it has a dot; otherwise every directory for
// name + the first extension, then for name + the second, and so on; less the candidates in
// a folder that an earlier probe of this lookup found unsearchable.
Outcome model(const Strings& directories, const Strings& extensions, const std::string& name,
              const FileSystem& files) {
  Outcome outcome;
  Strings names;
  if (name.find('.') != std::string::npos) {
    names.push_back(name);
  } else {
    for (const std::string& extension : extensions) names.push_back(name + extension);
  }
  std::set<std::string> unsearchable;
  for (const std::string& probed : names) {
    for (const std::string& directory : directories) {
      const std::string candidate = directory + "\\" + probed;
      const auto folder = folderOf(candidate);
      if (folder && unsearchable.count(*folder) != 0) continue;
      outcome.probes.push_back(candidate);
      const auto result = files.probe(candidate);
      if (result == cmdseek::ProbeResult::found) {
        outcome.answer = candidate;
        return outcome;
      }
      if (result == cmdseek::ProbeResult::folderUnsearchable) unsearchable.insert(*folder);
    }
  }
  outcome.failure = "Could Not Find File In path:: " + name;
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string name = input.ConsumeRandomLengthString(64);
  Strings directories;
  Strings extensions;
  for (auto count = input.ConsumeIntegralInRange(0, 8); count > 0; --count)
    directories.push_back(input.ConsumeRandomLengthString(16));
  for (auto count = input.ConsumeIntegralInRange(0, 8); count > 0; --count)
    extensions.push_back(input.ConsumeRandomLengthString(8));

  // Existing entries are mostly built from the same parts, so that hits are common; so are
  // the folders that cannot be searched.
  FileSystem files;
  std::set<std::string>& existing = files.existing;
  for (auto count = input.ConsumeIntegralInRange(0, 4); count > 0; --count) {
    if (input.ConsumeBool() || directories.empty()) {
      existing.insert(input.ConsumeRandomLengthString(32));
      continue;
    }
    std::string entry = directories[input.ConsumeIntegralInRange<std::size_t>(0, directories.size() - 1)];
    entry += '\\';
    entry += name;
    if (!extensions.empty() && input.ConsumeBool())
      entry += extensions[input.ConsumeIntegralInRange<std::size_t>(0, extensions.size() - 1)];
    existing.insert(entry);
  }
  for (auto count = input.ConsumeIntegralInRange(0, 3); count > 0; --count) {
    if (input.ConsumeBool() || directories.empty()) {
      files.unsearchableFolders.insert(input.ConsumeRandomLengthString(16));
    } else {
      files.unsearchableFolders.insert(
          directories[input.ConsumeIntegralInRange<std::size_t>(0, directories.size() - 1)]);
    }
  }

  const Outcome expected = model(directories, extensions, name, files);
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
  // what() is a C string: a name from the command line never holds a NUL, but one made
  // here may, and the text then ends there.
  check(actual.failure == expected.failure.c_str());
  const bool dotted = name.find('.') != std::string::npos;
  check(actual.probes.size() <= (dotted ? 1 : extensions.size()) * directories.size());
  return 0;
}
