#include "windows_path_rules.h"

#include <cstdint>
#include <vector>

namespace cmdseek {
namespace {

// NTFS and the other file systems take at most this many UTF-16 units in one name. A pattern
// may be longer: its "*" and "<" can stand for nothing.
constexpr std::size_t longestName = 255;

// The pattern characters as the matcher sees them, outside the range of UTF-16 units.
constexpr std::uint32_t anyRun = 0x110000;       // *
constexpr std::uint32_t anyUnit = 0x110001;      // ?
constexpr std::uint32_t dosStar = 0x110002;      // <
constexpr std::uint32_t dosQuestion = 0x110003;  // >
constexpr std::uint32_t dosDot = 0x110004;       // "

// A byte that is no part of a well-formed sequence: a unit of its own, equal only to the same
// byte, outside the range of UTF-16 units (a low surrogate would equal the second half of a
// pair: "\x80" would match the end of U+10080).
constexpr std::uint32_t illFormedByte = 0x110100;

// The UTF-16 units of UTF-8 text; each byte that is no part of a well-formed sequence is one
// unit of its own.
std::vector<std::uint32_t> unitsOf(std::string_view text) {
  std::vector<std::uint32_t> units;
  units.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = byte < 0x80                   ? 1
                         : byte >= 0xC2 && byte < 0xE0 ? 2
                         : byte >= 0xE0 && byte < 0xF0 ? 3
                         : byte >= 0xF0 && byte < 0xF5 ? 4
                                                       : 0;
    std::uint32_t point = length == 1   ? byte
                          : length == 2 ? byte & 0x1F
                          : length == 3 ? byte & 0x0F
                                        : byte & 0x07;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
      if ((next & 0xC0) != 0x80) {
        length = 0;
        break;
      }
      point = (point << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
    if (length == 0 || overlong || point > 0x10FFFF || (point >= 0xD800 && point < 0xE000)) {
      units.push_back(illFormedByte | byte);
      ++i;
      continue;
    }
    if (point >= 0x10000) {
      units.push_back(0xD800 + ((point - 0x10000) >> 10));
      units.push_back(0xDC00 + ((point - 0x10000) & 0x3FF));
    } else {
      units.push_back(point);
    }
    i += length;
  }
  return units;
}

std::vector<std::uint32_t> patternUnitsOf(std::string_view pattern) {
  std::vector<std::uint32_t> units = unitsOf(pattern);
  for (std::uint32_t& unit : units) {
    unit = unit == '*'   ? anyRun
           : unit == '?' ? anyUnit
           : unit == '<' ? dosStar
           : unit == '>' ? dosQuestion
           : unit == '"' ? dosDot
                         : unit;
  }
  // "X.*" at the end: the search makes that dot DOS_DOT, so that "tool.*" lists "tool".
  if (units.size() >= 2 && units[units.size() - 2] == '.' && units.back() == anyRun)
    units[units.size() - 2] = dosDot;
  return units;
}

// FsRtlIsNameInExpression's rules, by dynamic programming over (pattern, name) positions.
class Matcher {
 public:
  Matcher(std::vector<std::uint32_t> pattern, std::vector<std::uint32_t> name)
      : pattern_(std::move(pattern)),
        name_(std::move(name)),
        known_((pattern_.size() + 1) * (name_.size() + 1), 0) {
    for (std::size_t i = 0; i < name_.size(); ++i) {
      if (name_[i] == '.') lastDot_ = i;
    }
  }

  bool matches() { return at(0, 0); }

 private:
  bool at(std::size_t p, std::size_t n) {
    char& known = known_[p * (name_.size() + 1) + n];
    if (known == 0) known = compute(p, n) ? 1 : 2;
    return known == 1;
  }

  bool compute(std::size_t p, std::size_t n) {
    if (p == pattern_.size()) return n == name_.size();
    const std::uint32_t unit = pattern_[p];
    const bool more = n < name_.size();
    switch (unit) {
      case anyRun:
        return at(p + 1, n) || (more && at(p, n + 1));
      case anyUnit:
        return more && at(p + 1, n + 1);
      case dosStar: {
        // Any run that does not take the name's last dot.
        const std::size_t stop = lastDot_ != none && lastDot_ >= n ? lastDot_ : name_.size();
        return at(p + 1, n) || (n < stop && at(p, n + 1));
      }
      case dosQuestion:
        if (!more || name_[n] == '.') {
          std::size_t after = p;
          while (after < pattern_.size() && pattern_[after] == dosQuestion) ++after;
          return at(after, n);
        }
        return at(p + 1, n + 1);
      case dosDot:
        if (more && name_[n] == '.') return at(p + 1, n + 1);
        return !more && at(p + 1, n);
      default:
        return more && name_[n] == unit && at(p + 1, n + 1);
    }
  }

  static constexpr std::size_t none = static_cast<std::size_t>(-1);
  std::vector<std::uint32_t> pattern_;
  std::vector<std::uint32_t> name_;
  std::vector<char> known_;  // 0 not yet known, 1 matches, 2 does not
  std::size_t lastDot_ = none;
};

}  // namespace

bool windowsPatternMatches(std::string_view pattern, std::string_view name) {
  std::vector<std::uint32_t> patternUnits = patternUnitsOf(pattern);
  std::vector<std::uint32_t> nameUnits = unitsOf(name);
  if (nameUnits.size() > longestName) return false;
  return Matcher(std::move(patternUnits), std::move(nameUnits)).matches();
}

std::optional<std::string> windowsReadingOf(std::string_view path) {
  // First "." and "..", then the dots and spaces: the last name is the last one left.
  const bool absolute = !path.empty() && path.front() == '/';
  std::vector<std::string_view> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    const bool last = end == std::string_view::npos;
    if (last) end = path.size();
    const std::string_view name = path.substr(start, end - start);
    start = end + 1;
    if (name.empty() && last) return std::nullopt;  // a trailing separator: "A/" names no entry
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      // Out of the folder before it; above the start of a relative path, the disk's parent.
      if (!names.empty() && names.back() != "..") {
        names.pop_back();
      } else if (!absolute) {
        names.push_back(name);
      }
      continue;
    }
    names.push_back(name);
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string_view& name = names[i];
    if (name == "..") continue;
    if (i + 1 == names.size()) {
      const std::size_t kept = name.find_last_not_of(". ");
      if (kept == std::string_view::npos) return std::nullopt;  // nothing left: "A/", no entry
      name = name.substr(0, kept + 1);
    } else if (name.size() >= 2 && name.back() == '.' && name[name.size() - 2] != '.') {
      name.remove_suffix(1);
    }
  }
  std::string read = absolute ? "/" : "";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i != 0) read += '/';
    read += names[i];
  }
  return read;
}

}  // namespace cmdseek
