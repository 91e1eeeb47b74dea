// Answers what the Win32 file search would for a candidate, with POSIX calls: "\" and "/"
// both separate components, the path is read by Windows' rules for its text first
// (windows_path_rules.h), "*", "?", "<", ">" and '"' are patterns in the last component only,
// matched as the file systems match them, and any failure to ask is a miss. A folder is told
// unsearchable only where the one call made says so: a missing file and a missing folder look
// alike to lstat.
#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "candidate_probe.h"
#include "windows_path_rules.h"

namespace cmdseek {
namespace {

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};

ProbeResult anyEntryMatches(const std::string& directory, std::string_view pattern) {
  const std::unique_ptr<DIR, DirectoryCloser> entries(opendir(directory.c_str()));
  if (!entries)
    return errno == ENOENT || errno == ENOTDIR ? ProbeResult::folderUnsearchable : ProbeResult::notFound;
  while (const dirent* entry = readdir(entries.get())) {
    if (windowsPatternMatches(pattern, entry->d_name)) return ProbeResult::found;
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
  kinds[static_cast<unsigned char>('<')] = wildcard;
  kinds[static_cast<unsigned char>('>')] = wildcard;
  kinds[static_cast<unsigned char>('"')] = wildcard;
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

// The probe of a "/"-separated path whose last separator and first pattern character are known.
ProbeResult probePath(const char* path, std::size_t size, std::size_t lastSlash, std::size_t firstWildcard) {
  constexpr std::size_t none = std::string::npos;
  const std::size_t lastStart = lastSlash == none ? 0 : lastSlash + 1;
  // The Win32 search takes no trailing separator and no pattern outside the last component.
  if (lastStart == size) return ProbeResult::notFound;
  if (firstWildcard == none) return entryExists(path);
  if (firstWildcard < lastStart) return ProbeResult::notFound;
  const std::string directory = lastSlash == none ? "." : lastSlash == 0 ? "/" : std::string(path, lastSlash);
  return anyEntryMatches(directory, std::string_view(path + lastStart, size - lastStart));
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
  // Whether Windows reads the path otherwise than it is written: a "..", or a folder's name
  // that ends in one dot (the last name is looked at after the pass).
  bool readOtherwise = false;
  std::size_t nameStart = 0;
  // Locals, so that the stores into `path` do not make the compiler reload them every byte.
  const char* const text = candidate.data();
  const std::size_t size = candidate.size();
  for (std::size_t i = 0; i < size; ++i) {
    const char c = text[i];
    path[i] = c;
    switch (kindOf[static_cast<unsigned char>(c)]) {
      case plain:
        break;
      case separator: {
        path[i] = '/';
        lastSlash = i;
        const std::size_t length = i - nameStart;
        if (length >= 2 && text[i - 1] == '.' && (text[i - 2] != '.' || length == 2)) readOtherwise = true;
        nameStart = i + 1;
        break;
      }
      case wildcard:
        if (firstWildcard == none) firstWildcard = i;
        break;
      case terminator:
        return ProbeResult::notFound;  // a C string cannot name what lies past an embedded NUL
    }
  }
  path[size] = '\0';

  // The common path reads as it is written; one with "..", or a name that ends in a dot or (the
  // last) a space, is first read as Windows reads it.
  if (size > nameStart && (text[size - 1] == '.' || text[size - 1] == ' ')) readOtherwise = true;
  if (!readOtherwise) return probePath(path, size, lastSlash, firstWildcard);
  const std::optional<std::string> read = windowsReadingOf(std::string_view(path, size));
  if (!read) return ProbeResult::notFound;
  const std::string& readPath = read->empty() ? std::string(".") : *read;
  const std::size_t readSlash = readPath.rfind('/');
  std::size_t readWildcard = none;
  for (std::size_t i = 0; i < readPath.size() && readWildcard == none; ++i) {
    if (kindOf[static_cast<unsigned char>(readPath[i])] == wildcard) readWildcard = i;
  }
  return probePath(readPath.c_str(), readPath.size(), readSlash, readWildcard);
}

}  // namespace cmdseek
