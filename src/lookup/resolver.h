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

// ASCII letters compared without their case, every other byte as it is.
inline bool sameIgnoringCase(std::string_view text, std::string_view upperCase) {
  if (text.size() != upperCase.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != upperCase[i]) return false;
  }
  return true;
}

// Whether a candidate's last component names an entry of the folder before it, as Windows
// reads a path: by its text, before the disk is asked. It does not when it is empty (a
// trailing separator), when it is made of dots and spaces alone (Windows drops trailing dots
// and spaces, and "." and ".." name the folder itself or its parent, even where a folder on
// the way does not exist), or when it is a device name (CON, NUL, COM1 ...: a device is found
// whatever folder its name is written in). A false "no" only costs a probe; a false "yes"
// would skip a candidate that can be found.
inline bool namesAnEntryOfItsFolder(std::string_view last) {
  if (last.find_first_not_of(". ") == std::string_view::npos) return false;
  // A device name is the base (up to the first "." or ":", trailing spaces dropped).
  std::string_view base = last.substr(0, last.find_first_of(".:"));
  base = base.substr(0, base.find_last_not_of(' ') + 1);
  for (const std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (sameIgnoringCase(base, device)) return false;
  }
  // COM and LPT with a digit, or with a superscript one, two or three (UTF-8 or code page 1252).
  if (base.size() > 3 &&
      (sameIgnoringCase(base.substr(0, 3), "COM") || sameIgnoringCase(base.substr(0, 3), "LPT"))) {
    const std::string_view number = base.substr(3);
    for (const std::string_view port : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "\xb9", "\xb2",
                                        "\xb3", "\xc2\xb9", "\xc2\xb2", "\xc2\xb3"}) {
      if (number == port) return false;
    }
  }
  return true;
}

// The folders that one lookup found it cannot search, so that a folder on a server that does
// not answer costs one probe per lookup rather than one per extension. A folder is a
// candidate's text up to its last separator, exactly as composed: two candidates with the same
// such text are in the same folder, since Windows resolves a path's text the same way before
// its last component. A candidate whose last component names no entry of that folder is
// neither skipped nor taken as news of the folder.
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
  static std::optional<std::string_view> folderOf(std::string_view candidate) {
    // A verbatim path ("\\?\", "\??\") goes to the file system as it is, where "/" is part of
    // a name: only "\" separates there.
    const bool verbatim = candidate.rfind("\\\\?\\", 0) == 0 || candidate.rfind("\\??\\", 0) == 0;
    const auto separator = verbatim ? candidate.rfind('\\') : candidate.find_last_of("\\/");
    if (separator == std::string_view::npos || !namesAnEntryOfItsFolder(candidate.substr(separator + 1)))
      return std::nullopt;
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
