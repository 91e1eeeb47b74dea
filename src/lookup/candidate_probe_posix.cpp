// Answers what the Win32 file search would for a candidate, with POSIX calls: "\" and "/"
// both separate components, "*" and "?" are patterns in the last component only, and any
// failure to ask is a miss. A folder is told unsearchable only where the one call made says
// so: a missing file and a missing folder look alike to lstat.
#include <dirent.h>
#include <errno.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#include "candidate_probe.h"

namespace cmdseek {
namespace {

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};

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

ProbeResult anyEntryMatches(const std::string& directory, std::string_view pattern) {
  const std::unique_ptr<DIR, DirectoryCloser> entries(opendir(directory.c_str()));
  if (!entries)
    return errno == ENOENT || errno == ENOTDIR ? ProbeResult::folderUnsearchable : ProbeResult::notFound;
  const std::string escaped = literalBrackets(pattern);
  while (const dirent* entry = readdir(entries.get())) {
    if (fnmatch(escaped.c_str(), entry->d_name, 0) == 0) return ProbeResult::found;
  }
  return ProbeResult::notFound;
}

// What each byte means to the probe, so that the common byte costs one look-up.
enum ByteKind : unsigned char { plain, separator, wildcard, terminator };

constexpr std::array<ByteKind, 256> byteKinds() {
  std::array<ByteKind, 256> kinds{};
  kinds[static_cast<unsigned char>('\\')] = separator;
  kinds[static_cast<unsigned char>('/')] = separator;
  kinds[static_cast<unsigned char>('*')] = wildcard;
  kinds[static_cast<unsigned char>('?')] = wildcard;
  kinds[0] = terminator;
  return kinds;
}

constexpr std::array<ByteKind, 256> kindOf = byteKinds();

ProbeResult entryExists(const char* path) {
  struct stat status;
  if (lstat(path, &status) == 0) return ProbeResult::found;
  // Some folder on the way is a file.
  return errno == ENOTDIR ? ProbeResult::folderUnsearchable : ProbeResult::notFound;
}

}  // namespace

ProbeResult candidateExists(const std::string& candidate) {
  // Candidates shorter than the usual path limit are converted on the stack: the probe then
  // costs nothing but its one system call.
  char small[4096];
  std::string large;
  char* path = small;
  if (candidate.size() >= sizeof small) {
    large.resize(candidate.size());
    path = large.data();
  }
  // One pass converts the separators and finds what decides the kind of probe.
  constexpr std::size_t none = std::string::npos;
  std::size_t lastSlash = none;
  std::size_t firstWildcard = none;
  // Locals, so that the stores into `path` do not make the compiler reload them every byte.
  const char* const text = candidate.data();
  const std::size_t size = candidate.size();
  for (std::size_t i = 0; i < size; ++i) {
    const char c = text[i];
    path[i] = c;
    switch (kindOf[static_cast<unsigned char>(c)]) {
      case plain:
        break;
      case separator:
        path[i] = '/';
        lastSlash = i;
        break;
      case wildcard:
        if (firstWildcard == none) firstWildcard = i;
        break;
      case terminator:
        return ProbeResult::notFound;  // a C string cannot name what lies past an embedded NUL
    }
  }
  path[size] = '\0';

  const std::size_t lastStart = lastSlash == none ? 0 : lastSlash + 1;
  // The Win32 search takes no trailing separator and no pattern outside the last component.
  if (lastStart == size) return ProbeResult::notFound;
  if (firstWildcard == none) return entryExists(path);
  if (firstWildcard < lastStart) return ProbeResult::notFound;
  const std::string directory = lastSlash == none ? "." : lastSlash == 0 ? "/" : std::string(path, lastSlash);
  return anyEntryMatches(directory, std::string_view(path + lastStart, size - lastStart));
}

}  // namespace cmdseek
