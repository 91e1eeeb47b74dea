// Answers what the Win32 file search would for a candidate, with POSIX calls: "\" and "/"
// both separate components, "*" and "?" are patterns in the last component only, and any
// failure to ask is a miss.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string_view>

#include "candidate_probe.h"

namespace cmdseek {
namespace {

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};

bool hasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// fnmatch gives "[" a meaning the Win32 search does not; "\" never reaches here, so it is
// free to escape it.
std::string literalBrackets(std::string_view pattern) {
  std::string escaped;
  escaped.reserve(pattern.size());
  for (const char c : pattern) {
    if (c == '[') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

bool anyEntryMatches(const std::string& directory, std::string_view pattern) {
  const std::unique_ptr<DIR, DirectoryCloser> entries(opendir(directory.c_str()));
  if (!entries) return false;
  const std::string escaped = literalBrackets(pattern);
  while (const dirent* entry = readdir(entries.get())) {
    if (fnmatch(escaped.c_str(), entry->d_name, 0) == 0) return true;
  }
  return false;
}

bool entryExists(const char* path) {
  struct stat status;
  return lstat(path, &status) == 0;
}

// `path` has "/" separators only.
bool probe(const char* path, std::size_t length) {
  const std::string_view whole(path, length);
  const auto slash = whole.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? whole : whole.substr(slash + 1);
  // The Win32 search takes no trailing separator and no pattern outside the last component.
  if (last.empty()) return false;
  if (slash != std::string_view::npos && hasWildcard(whole.substr(0, slash))) return false;
  if (hasWildcard(last)) {
    const std::string directory = slash == std::string_view::npos ? "."
                                  : slash == 0                    ? "/"
                                                                  : std::string(whole.substr(0, slash));
    return anyEntryMatches(directory, last);
  }
  return entryExists(path);
}

}  // namespace

bool candidateExists(const std::string& candidate) {
  // A C string cannot name what lies past an embedded NUL.
  if (candidate.find('\0') != std::string::npos) return false;
  // Candidates shorter than the usual path limit are converted on the stack: the probe then
  // costs nothing but its one system call.
  char small[4096];
  std::string large;
  char* path = small;
  if (candidate.size() >= sizeof small) {
    large.resize(candidate.size());
    path = large.data();
  }
  for (std::size_t i = 0; i < candidate.size(); ++i) path[i] = candidate[i] == '\\' ? '/' : candidate[i];
  path[candidate.size()] = '\0';
  return probe(path, candidate.size());
}

}  // namespace cmdseek
