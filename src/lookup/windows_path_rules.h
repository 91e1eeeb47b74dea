// Windows' rules for a path's text and for a search pattern, for the probe that stands in for
// the Win32 file search where there is none.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cmdseek {

// `path` ("/"-separated) as Windows reads it before it asks the disk: "." and ".." resolved in
// the text (never by following a link), a single trailing dot dropped from a folder's name
// ("A." is "A", "A.." stays), and trailing dots and spaces dropped from the last name. Nothing
// when the last name is left empty ("A/..." is "A/", which names no entry). An empty result is
// the current folder.
std::optional<std::string> windowsReadingOf(std::string_view path);

// Whether the file search's `pattern` matches `name`, both UTF-8, as the file systems match
// names: "*" any run, "?" one UTF-16 unit, "<" (DOS_STAR) any run up to the name's last dot,
// ">" (DOS_QM) one unit, or none at a dot or the end, '"' (DOS_DOT) a dot, or none at the end;
// a pattern that ends in ".*" also matches a name without that dot ("tool.*" matches "tool"),
// as the search turns that "." into DOS_DOT. Letters match in their case.
bool windowsPatternMatches(std::string_view pattern, std::string_view name);

}  // namespace cmdseek
