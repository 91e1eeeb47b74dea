// The two search lists and the pieces that fill them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "process_environment.h"

namespace cmdseek {

using SearchList = std::vector<std::string>;

// Process-wide, filled once by loadSearchLists and only read after that.
extern SearchList searchDirectories;
extern SearchList searchExtensions;

// Appends the pieces of `value` between ";" separators. A run of separators counts as one,
// so no empty piece is ever appended; nothing but ";" has a meaning.
void splitList(std::string_view value, SearchList& list);

// The value of the first entry of `environment` whose whole name (the text before its first
// "=") equals `name`, ignoring ASCII letter case. `environment` is a null-terminated array
// of "NAME=value" strings; an entry without "=" matches nothing.
std::optional<std::string_view> findVariable(Environment environment, std::string_view name);

// Appends "." and then the pieces of `path`. Throws LookupFailure("path is null") when
// `path` is not set, having appended nothing.
void loadSearchDirectories(SearchList& list, Environment environment = processEnvironment());

// Appends the pieces of `pathext` when it is set (even when it yields none), otherwise the
// built-in defaults.
void loadSearchExtensions(SearchList& list, Environment environment = processEnvironment());

}  // namespace cmdseek
