// Windows' rules as the POSIX probe follows them: the search's pattern matching over short
// patterns and names against a plain recursive reading of the same rules that tries every way,
// and the reading of a path's text over arbitrary paths against what such a reading must be.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "windows_path_rules.h"

namespace {

// One unit: an ASCII byte, or a whole UTF-8 character (two units for one past the BMP).
std::vector<std::string> unitsOf(const std::string& text) {
  std::vector<std::string> units;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    units.push_back(text.substr(i, length));
    if (length == 4) units.push_back("");  // the second half of a surrogate pair
    i += length;
  }
  return units;
}

using Units = std::vector<std::string>;

bool reference(const Units& p, std::size_t pi, const Units& n, std::size_t ni) {
  if (pi == p.size()) return ni == n.size();
  const std::string& c = p[pi];
  const bool more = ni < n.size();
  if (c == "*") return reference(p, pi + 1, n, ni) || (more && reference(p, pi, n, ni + 1));
  if (c == "?") return more && reference(p, pi + 1, n, ni + 1);
  if (c == "<") {
    // Takes units one by one, never the name's last dot.
    std::size_t lastDot = n.size();
    for (std::size_t k = 0; k < n.size(); ++k) {
      if (n[k] == ".") lastDot = k;
    }
    for (std::size_t k = ni; k <= n.size(); ++k) {
      if (reference(p, pi + 1, n, k)) return true;
      if (k == n.size() || (lastDot != n.size() && k >= lastDot && lastDot >= ni)) break;
    }
    return false;
  }
  if (c == ">") {
    if (!more || n[ni] == ".") {
      std::size_t after = pi;
      while (after < p.size() && p[after] == ">") ++after;
      return reference(p, after, n, ni);
    }
    return reference(p, pi + 1, n, ni + 1);
  }
  if (c == "\"") return more ? n[ni] == "." && reference(p, pi + 1, n, ni + 1) : reference(p, pi + 1, n, ni);
  return more && n[ni] == c && reference(p, pi + 1, n, ni + 1);
}

}  // namespace

// A path once read by Windows' rules is read as it is: no "." or empty name, ".." only at the
// start of a relative path, a last name that ends in neither a dot nor a space, a folder's name
// that does not end in one dot; and reading it again changes nothing.
void checkReading(const std::string& path) {
  const std::optional<std::string> read = cmdseek::windowsReadingOf(path);
  if (!read || read->empty() || *read == "/") return;
  std::vector<std::string> names;
  for (std::size_t start = (*read)[0] == '/' ? 1 : 0; start <= read->size();) {
    const std::size_t end = std::min(read->find('/', start), read->size());
    names.push_back(read->substr(start, end - start));
    start = end + 1;
  }
  bool pastParents = (*read)[0] == '/';
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (name.empty() || name == ".") std::abort();
    if (name == "..") {
      if (pastParents) std::abort();
      continue;
    }
    pastParents = true;
    const bool last = i + 1 == names.size();
    if (last && (name.back() == '.' || name.back() == ' ')) std::abort();
    if (!last && name.size() >= 2 && name.back() == '.' && name[name.size() - 2] != '.') std::abort();
  }
  if (cmdseek::windowsReadingOf(*read) != read) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  if (input.ConsumeBool()) {
    static const char* const parts[] = {"/", ".", "..", " ", "A", "b.", "c..", "*", "..."};
    std::string path;
    for (auto count = input.ConsumeIntegralInRange(0, 12); count > 0; --count)
      path += input.ConsumeBool() ? parts[input.ConsumeIntegralInRange<std::size_t>(0, std::size(parts) - 1)]
                                  : input.ConsumeBytesAsString(1);
    checkReading(path);
    return 0;
  }
  static const char* const pieces[] = {"a", "b", ".",  "*",        "?",
                                       "<", ">", "\"", "\xc3\xa9", "\xf0\x9f\x98\x80"};
  std::string pattern;
  std::string name;
  for (auto count = input.ConsumeIntegralInRange(0, 9); count > 0; --count)
    pattern += pieces[input.ConsumeIntegralInRange<std::size_t>(0, std::size(pieces) - 1)];
  for (auto count = input.ConsumeIntegralInRange(0, 9); count > 0; --count)
    name +=
        pieces[input.ConsumeIntegralInRange<std::size_t>(0, std::size(pieces) - 3)];  // no pattern characters
  Units p = unitsOf(pattern);
  // "X.*" at the end: the dot is DOS_DOT.
  if (p.size() >= 2 && p[p.size() - 2] == "." && p.back() == "*") p[p.size() - 2] = "\"";
  const bool expected = reference(p, 0, unitsOf(name), 0);
  if (cmdseek::windowsPatternMatches(pattern, name) != expected) std::abort();
  return 0;
}
