// The Windows probe's decisions, apart from the Win32 calls they are made on, so that each
// answer of the file search can be handed to them.
#pragma once

#include <windows.h>

#include <string>

#include "candidate_probe.h"

namespace cmdseek {

// The calls the probe makes; the real ones in candidate_probe_win32.cpp.
class FileSearch {
 public:
  virtual ~FileSearch() = default;
  // ERROR_SUCCESS when FindFirstFileA (or W) finds an entry for the path, else its error.
  virtual DWORD findNarrow(const std::string& candidate) = 0;
  virtual DWORD findWide(const std::wstring& path) = 0;
  // GetFullPathNameW of the path; empty when it cannot be made.
  virtual std::wstring fullPath(const std::wstring& path) = 0;
};

// What a failed search says.
enum class SearchError {
  noEntry,          // nothing matches in a folder that could be searched
  folder,           // the folder, its volume or its server cannot be searched
  folderOrTooDeep,  // a folder on the way is missing, or the full path is too long for the search
  tooLong,          // the path is too long for the narrow search
  namesDoNotFit,    // an entry matched, but its names do not fit the narrow search's record
};

SearchError meaningOf(DWORD error);

// candidateExists over `search`.
ProbeResult probeWith(const std::string& candidate, FileSearch& search);

}  // namespace cmdseek
