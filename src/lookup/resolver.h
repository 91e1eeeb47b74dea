// The search order, independent of how a candidate is probed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "lookup.h"
#include "search_lists.h"

namespace cmdseek {

inline constexpr std::string_view notFoundText = "Could Not Find File In path:: ";

inline LookupFailure notFound(const std::string& name) {
  std::string message(notFoundText);
  message += name;
  return LookupFailure(message);
}

// The first of directory + "\" + name, over the directories in order, that the probe accepts.
template <typename Probe>
std::optional<std::string> firstInDirectories(const SearchList& directories, const std::string& name,
                                              Probe&& probe) {
  std::string candidate;
  for (const std::string& directory : directories) {
    candidate.assign(directory);
    candidate += '\\';
    candidate += name;
    if (probe(static_cast<const std::string&>(candidate))) return candidate;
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
  if (name.find('.') != std::string::npos) {
    if (auto found = firstInDirectories(directories, name, probe)) return std::move(*found);
    throw notFound(name);
  }
  for (const std::string& extension : extensions) {
    if (auto found = firstInDirectories(directories, name + extension, probe)) return std::move(*found);
  }
  throw notFound(name);
}

}  // namespace cmdseek
