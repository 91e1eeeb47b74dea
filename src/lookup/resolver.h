// The search order, independent of how a candidate is probed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "candidate_probe.h"
#include "lookup.h"
#include "search_lists.h"

namespace cmdseek {

inline constexpr std::string_view notFoundText = "Could Not Find File In path:: ";

inline LookupFailure notFound(const std::string& name) {
  std::string message(notFoundText);
  message += name;
  return LookupFailure(message);
}

// The folders that one lookup found it cannot search, so that a folder on a server that does
// not answer costs one probe per lookup rather than one per extension. A folder is a
// candidate's text up to its last separator, exactly as composed.
class UnsearchableFolders {
 public:
  bool holdsFolderOf(const std::string& candidate) const {
    if (folders_.empty()) return false;  // the common case costs nothing
    const auto folder = folderOf(candidate);
    return folder && folders_.count(std::string(*folder)) != 0;
  }
  void addFolderOf(const std::string& candidate) {
    if (const auto folder = folderOf(candidate)) folders_.emplace(*folder);
  }

 private:
  // Nothing for a candidate that ends in a separator: what its search says is no answer
  // about the folder before it.
  static std::optional<std::string_view> folderOf(std::string_view candidate) {
    const auto separator = candidate.find_last_of("\\/");
    if (separator == std::string_view::npos || separator + 1 == candidate.size()) return std::nullopt;
    return candidate.substr(0, separator);
  }

  std::unordered_set<std::string> folders_;
};

// The first of directory + "\" + name, over the directories in order, that the probe finds;
// a candidate in a folder already found unsearchable is not asked about.
template <typename Probe>
std::optional<std::string> firstInDirectories(const SearchList& directories, const std::string& name,
                                              UnsearchableFolders& unsearchable, Probe&& probe) {
  std::string candidate;
  for (const std::string& directory : directories) {
    candidate.assign(directory);
    candidate += '\\';
    candidate += name;
    if (unsearchable.holdsFolderOf(candidate)) continue;
    switch (probe(static_cast<const std::string&>(candidate))) {
      case ProbeResult::found:
        return candidate;
      case ProbeResult::folderUnsearchable:
        unsearchable.addFolderOf(candidate);
        break;
      case ProbeResult::notFound:
        break;
    }
  }
  return std::nullopt;
}

// A name with a dot is probed unchanged in every directory. A name without one is probed only
// as name + extension, each extension over all directories before the next; name + extension
// is always a directory search, so an extension without a dot cannot start another round of
// extensions. Not finding a candidate for one extension is no failure, and anything that does
// fail (memory, a probe that throws) ends the lookup: skipping the folders it left unasked
// would give a later candidate as the answer, or a false "not found".
template <typename Probe>
std::string resolveWith(const SearchList& directories, const SearchList& extensions, std::string name,
                        Probe&& probe) {
  UnsearchableFolders unsearchable;
  if (name.find('.') != std::string::npos) {
    if (auto found = firstInDirectories(directories, name, unsearchable, probe)) return std::move(*found);
    throw notFound(name);
  }
  for (const std::string& extension : extensions) {
    if (auto found = firstInDirectories(directories, name + extension, unsearchable, probe))
      return std::move(*found);
  }
  throw notFound(name);
}

}  // namespace cmdseek
