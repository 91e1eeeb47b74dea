// The file-system probe: one question per candidate path.
#pragma once

#include <string>

namespace cmdseek {

// What one probe learnt about a candidate.
enum class ProbeResult {
  found,  // at least one entry matches
  notFound,
  // Nothing matches because the folder the candidate names (its text up to the last
  // separator) cannot be searched at all: it does not exist, is no folder, or its drive,
  // server or share does not answer. No other candidate in that folder can match either.
  folderUnsearchable,
};

// Asks the file system about `candidate`: a file, a directory, or (where "*" and "?" appear
// in its last component) any entry the pattern matches. Every failure to ask is no match.
ProbeResult candidateExists(const std::string& candidate);

}  // namespace cmdseek
