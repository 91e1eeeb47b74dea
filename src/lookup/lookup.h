// The lookup: which file would run for a command name.
#pragma once

#include <stdexcept>
#include <string>

namespace cmdseek {

// The one kind of failure the lookup reports; its what() text is shown to the user as is.
class LookupFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Fills the process-wide directory and extension lists from `path` and `pathext`.
// Throws LookupFailure("path is null") when `path` is not set.
void loadSearchLists();

// Returns the first existing candidate for `name`, as composed from the loaded lists.
// Throws LookupFailure("Could Not Find File In path:: " + name) when none exists.
std::string resolveCommand(std::string name);

}  // namespace cmdseek
