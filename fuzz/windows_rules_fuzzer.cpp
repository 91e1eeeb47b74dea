// Windows' rules as the POSIX probe follows them: the search's pattern matching over short
// patterns and names against a plain recursive reading of the same rules that tries every way,
// and the reading of a path's text: paths built with a known reading must read so, and
// arbitrary paths must read to what such a reading must be.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "windows_path_rules.h"

namespace {

// One UTF-16 unit: a well-formed UTF-8 character by the table of well-formed byte sequences
// (first byte, then the range each following byte must be in), with an empty second unit for
// a character past the BMP; any other byte, a unit of its own.
std::vector<std::string> unitsOf(const std::string& text) {
  struct Form {
    unsigned char firstLow, firstHigh;
    unsigned char next[3][2];
    std::size_t length;
  };
  static const Form forms[] = {
      {0x00, 0x7F, {}, 1},
      {0xC2, 0xDF, {{0x80, 0xBF}}, 2},
      {0xE0, 0xE0, {{0xA0, 0xBF}, {0x80, 0xBF}}, 3},
      {0xE1, 0xEC, {{0x80, 0xBF}, {0x80, 0xBF}}, 3},
      {0xED, 0xED, {{0x80, 0x9F}, {0x80, 0xBF}}, 3},
      {0xEE, 0xEF, {{0x80, 0xBF}, {0x80, 0xBF}}, 3},
      {0xF0, 0xF0, {{0x90, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}, 4},
      {0xF1, 0xF3, {{0x80, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}, 4},
      {0xF4, 0xF4, {{0x80, 0x8F}, {0x80, 0xBF}, {0x80, 0xBF}}, 4},
  };
  std::vector<std::string> units;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;  // a byte of its own, unless a form holds it whole
    for (const Form& form : forms) {
      if (byte < form.firstLow || byte > form.firstHigh) continue;
      bool whole = i + form.length <= text.size();
      for (std::size_t k = 1; whole && k < form.length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        whole = next >= form.next[k - 1][0] && next <= form.next[k - 1][1];
      }
      if (whole) length = form.length;
    }
    units.push_back(text.substr(i, length));
    if (length == 4) units.push_back("");  // the second half of a surrogate pair
    i += length;
  }
  return units;
}

using Units = std::vector<std::string>;

// The rules read plainly, one way after another, with each (pattern, name) position's answer
// kept once known: without it, runs of "*" and "<" over a name of many units try exponentially
// many ways (one 22-byte input took 12 s).
class Reference {
 public:
  Reference(Units pattern, Units name)
      : p_(std::move(pattern)), n_(std::move(name)), known_((p_.size() + 1) * (n_.size() + 1), unknown) {}

  bool matches(std::size_t pi, std::size_t ni) {
    signed char& known = known_[pi * (n_.size() + 1) + ni];
    if (known == unknown) known = tryEveryWay(pi, ni) ? 1 : 0;
    return known == 1;
  }

 private:
  static constexpr signed char unknown = -1;

  bool tryEveryWay(std::size_t pi, std::size_t ni) {
    if (pi == p_.size()) return ni == n_.size();
    const std::string& c = p_[pi];
    const bool more = ni < n_.size();
    if (c == "*") return matches(pi + 1, ni) || (more && matches(pi, ni + 1));
    if (c == "?") return more && matches(pi + 1, ni + 1);
    if (c == "<") {
      // Takes units one by one, never the name's last dot.
      std::size_t lastDot = n_.size();
      for (std::size_t k = 0; k < n_.size(); ++k) {
        if (n_[k] == ".") lastDot = k;
      }
      for (std::size_t k = ni; k <= n_.size(); ++k) {
        if (matches(pi + 1, k)) return true;
        if (k == n_.size() || (lastDot != n_.size() && k >= lastDot && lastDot >= ni)) break;
      }
      return false;
    }
    if (c == ">") {
      if (!more || n_[ni] == ".") {
        std::size_t after = pi;
        while (after < p_.size() && p_[after] == ">") ++after;
        return matches(after, ni);
      }
      return matches(pi + 1, ni + 1);
    }
    if (c == "\"") return more ? n_[ni] == "." && matches(pi + 1, ni + 1) : matches(pi + 1, ni);
    return more && n_[ni] == c && matches(pi + 1, ni + 1);
  }

  const Units p_;
  const Units n_;
  std::vector<signed char> known_;
};

// The search's rule for a pattern that ends in ".*": it matches what the pattern matches, and
// also what the pattern without its ".*" matches ("tool.*" lists "tool"). A name has at most
// 255 units; a pattern may have more.
bool referenceMatch(const std::string& pattern, const std::string& name) {
  const Units n = unitsOf(name);
  const Units p = unitsOf(pattern);
  if (n.size() > 255) return false;
  if (Reference(p, n).matches(0, 0)) return true;
  if (p.size() >= 2 && p[p.size() - 2] == "." && p.back() == "*")
    return Reference(Units(p.begin(), p.end() - 2), n).matches(0, 0);
  return false;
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

// A path made of plain names, with what Windows' rules take away put into it ("./", a detour
// "x/../", a doubled "/", one dot after a folder's name, dots and spaces after the last name,
// "/." or "/x/.." after it), must read as the plain names.
void checkDecoratedReading(FuzzedDataProvider& input) {
  static const char* const folders[] = {"A", "b c", "d.e", "\xc3\xa9", ".x", "c..", "x*"};
  static const char* const lasts[] = {"A", "t.exe", "b c", ".x", "\xc3\xa9", "t*", "c..x"};
  static const char* const detours[] = {"gone", "A", "x.", ". x", "*", "c.."};
  const auto pick = [&input](const auto& list) {
    return std::string(list[input.ConsumeIntegralInRange<std::size_t>(0, std::size(list) - 1)]);
  };
  const bool absolute = input.ConsumeBool();
  std::string path = absolute ? "/" : "";
  std::string expected = path;
  const auto noise = [&] {
    switch (input.ConsumeIntegralInRange(0, 3)) {
      case 1:
        path += "./";
        break;
      case 2:
        path += pick(detours) + "/../";
        break;
      case 3:
        if (!path.empty()) path += "/";
        break;
      default:
        break;
    }
  };
  for (auto parents = input.ConsumeIntegralInRange(0, 2); parents > 0; --parents) {
    path += "../";
    if (!absolute) expected += "../";  // above the root is the root
  }
  for (auto count = input.ConsumeIntegralInRange(0, 4); count > 0; --count) {
    noise();
    const std::string folder = pick(folders);
    path += folder;
    if (folder.back() != '.' && input.ConsumeBool()) path += ".";
    path += "/";
    expected += folder + "/";
  }
  noise();
  const std::string last = pick(lasts);
  path += last;
  expected += last;
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 1:
      for (auto count = input.ConsumeIntegralInRange(1, 3); count > 0; --count)
        path += input.ConsumeBool() ? "." : " ";
      break;
    case 2:
      path += "/.";
      break;
    case 3:
      path += "/" + pick(detours) + "/..";
      break;
    default:
      break;
  }
  if (cmdseek::windowsReadingOf(path) != expected) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  if (input.ConsumeBool()) {
    checkDecoratedReading(input);
    return 0;
  }
  if (input.ConsumeBool()) {
    static const char* const parts[] = {"/", ".", "..", " ", "A", "b.", "c..", "*", "..."};
    std::string path;
    for (auto count = input.ConsumeIntegralInRange(0, 12); count > 0; --count)
      path += input.ConsumeBool() ? parts[input.ConsumeIntegralInRange<std::size_t>(0, std::size(parts) - 1)]
                                  : input.ConsumeBytesAsString(1);
    checkReading(path);
    return 0;
  }
  // Names hold no pattern character; among their pieces, characters at each boundary of
  // UTF-8's forms and bytes that are no UTF-8.
  static const char* const namePieces[] = {"a",
                                           "b",
                                           ".",
                                           " ",
                                           "\xc3\xa9",
                                           "\xf0\x9f\x98\x80",
                                           "\xc2\x80",
                                           "\xdf\xbf",
                                           "\xe0\xa0\x80",
                                           "\xe8\x80\x80",
                                           "\xed\x9f\xbf",
                                           "\xee\x80\x80",
                                           "\xef\xbf\xbf",
                                           "\xf0\x90\x80\x80",
                                           "\xf4\x8f\xbf\xbf",
                                           "\x80",
                                           "\xc9",
                                           "\xe0\x80\xae",
                                           "\xed\xa0\x80",
                                           "\xc0\xae",
                                           "\xc1\xbf",
                                           "\xf0\x80\x80\xae",
                                           "\xf4\x90\x80\x80",
                                           "\xf0\x90\x90\x80",
                                           "\xf0\x9f\x88\x80",
                                           "\xff"};
  static const char* const patternOnly[] = {"*", "?", "<", ">", "\""};
  constexpr std::size_t nameCount = std::size(namePieces);
  // Up to 32 pieces each: long enough that a reference which tried every way without keeping
  // what it learnt would take years over the corpus's "stars-before-a-miss" (31 of "*" and "<"
  // before a "b", against 32 "a"), and so fail the run's time limit for one input.
  std::string pattern;
  std::string name;
  for (auto count = input.ConsumeIntegralInRange(0, 32); count > 0; --count) {
    const auto piece = input.ConsumeIntegralInRange<std::size_t>(0, nameCount + std::size(patternOnly) - 1);
    pattern += piece < nameCount ? namePieces[piece] : patternOnly[piece - nameCount];
  }
  for (auto count = input.ConsumeIntegralInRange(0, 32); count > 0; --count)
    name += namePieces[input.ConsumeIntegralInRange<std::size_t>(0, nameCount - 1)];
  if (cmdseek::windowsPatternMatches(pattern, name) != referenceMatch(pattern, name)) std::abort();
  return 0;
}
