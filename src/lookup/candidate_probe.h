// The file-system probe: one question per candidate path.
#pragma once

#include <string>

namespace cmdseek {

// True when at least one file-system entry matches `candidate`: a file, a directory, or
// (where "*" and "?" appear in its last component) any entry the pattern matches. Every
// failure to ask counts as no match.
bool candidateExists(const std::string& candidate);

}  // namespace cmdseek
