/*
 * Turns the `path` and `pathext` variables into the two process-wide lists that a lookup walks in
 * order. Loading appends without clearing, so a second load adds the entries again.
 */
#include "search_lists.h"

#include <algorithm>

#include "lookup.h"

namespace cmdseek {

SearchList searchDirectories;
SearchList searchExtensions;

// Empty pieces are dropped, so "a;;b;" adds "a" and "b"; spaces and quotes stay as written.
void splitList(std::string_view value, SearchList& list) {
  // Room for every piece at once: a long path is not copied over and over as the list grows.
  list.reserve(list.size() + static_cast<std::size_t>(std::count(value.begin(), value.end(), ';')) + 1);
  std::string_view::size_type start = 0;
  while (start < value.size()) {
    const auto end = value.find(';', start);
    const auto pieceEnd = end == std::string_view::npos ? value.size() : end;
    if (pieceEnd > start) list.emplace_back(value.substr(start, pieceEnd - start));
    start = pieceEnd + 1;
  }
}

namespace {

constexpr char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameNameIgnoringCase(std::string_view entryName, std::string_view name) {
  if (entryName.size() != name.size()) return false;
  for (std::string_view::size_type i = 0; i < name.size(); ++i) {
    if (asciiLower(entryName[i]) != asciiLower(name[i])) return false;
  }
  return true;
}

}  // namespace

// The first match wins. The result points into the environment's own text, and a variable set to
// nothing gives an empty view, not nullopt.
std::optional<std::string_view> findVariable(Environment environment, std::string_view name) {
  if (environment == nullptr) return std::nullopt;
  for (; *environment != nullptr; ++environment) {
    const std::string_view entry(*environment);
    const auto equals = entry.find('=');
    if (equals == std::string_view::npos) continue;
    if (sameNameIgnoringCase(entry.substr(0, equals), name)) return entry.substr(equals + 1);
  }
  return std::nullopt;
}

void loadSearchDirectories(SearchList& list, Environment environment) {
  const auto path = findVariable(environment, "path");
  if (!path) throw LookupFailure("path is null");
  // Comes before the split so that the current directory is searched ahead of those in `path`.
  list.emplace_back(".");
  splitList(*path, list);
}

void loadSearchExtensions(SearchList& list, Environment environment) {
  // The defaults below stand in only for an unset variable; one set but empty adds no extension.
  if (const auto pathext = findVariable(environment, "pathext")) {
    splitList(*pathext, list);
    return;
  }
  for (const char* extension : {".exe", ".bat", ".cmd", ".com", ".dll"}) list.emplace_back(extension);
}

void loadSearchLists() {
  loadSearchDirectories(searchDirectories);
  loadSearchExtensions(searchExtensions);
}

}  // namespace cmdseek
