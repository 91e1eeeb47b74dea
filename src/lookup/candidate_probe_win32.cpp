// The Win32 file search as the probe. The narrow search answers almost every candidate; the
// wide search is asked only where the narrow one cannot answer: a candidate past MAX_PATH,
// and an entry whose names do not fit the narrow record.
#include "candidate_probe_win32.h"

#include <climits>
#include <string>

namespace cmdseek {
namespace {

struct ErrorMeaning {
  DWORD error;
  SearchError meaning;
};

// What each failure of the search means; any error not listed is "no entry matches".
constexpr ErrorMeaning errorMeanings[] = {
    {ERROR_FILE_NOT_FOUND, SearchError::noEntry},  // the folder has no such entry
    {ERROR_NO_MORE_FILES, SearchError::noEntry},
    {ERROR_INVALID_NAME, SearchError::noEntry},  // the name holds what no name may
    // A folder on the way does not exist; for a relative candidate, also what the narrow
    // search says when the full path it makes is past MAX_PATH.
    {ERROR_PATH_NOT_FOUND, SearchError::folderOrTooDeep},
    {ERROR_FILENAME_EXCED_RANGE, SearchError::tooLong},  // past MAX_PATH
    // With UTF-8 as the process code page, the narrow search runs the wide one and converts
    // the entry's names into WIN32_FIND_DATAA; a name past 259 bytes, or a short name past 13
    // (where the volume makes short names beyond ASCII: FAT, or NTFS with extended characters
    // allowed in them), does not fit, and the search fails although the entry exists.
    {ERROR_MORE_DATA, SearchError::namesDoNotFit},
    {ERROR_DIRECTORY, SearchError::folder},      // a folder on the way is a file
    {ERROR_ACCESS_DENIED, SearchError::folder},  // the folder may not be listed
    {ERROR_INVALID_DRIVE, SearchError::folder},  // no such drive
    {ERROR_NOT_READY, SearchError::folder},      // a drive without a medium
    {ERROR_NO_MEDIA_IN_DRIVE, SearchError::folder},
    {ERROR_UNRECOGNIZED_VOLUME, SearchError::folder},  // a medium with no file system Windows reads
    {ERROR_DEVICE_NOT_CONNECTED, SearchError::folder},
    {ERROR_DEV_NOT_EXIST, SearchError::folder},  // a network drive that was disconnected
    {ERROR_BAD_NETPATH, SearchError::folder},    // no such server
    {ERROR_BAD_NET_NAME, SearchError::folder},   // no such share
    {ERROR_NETNAME_DELETED, SearchError::folder},
    {ERROR_UNEXP_NET_ERR, SearchError::folder},
    {ERROR_BAD_NET_RESP, SearchError::folder},  // the server does not answer as a file server
    {ERROR_REM_NOT_LIST, SearchError::folder},  // the server is not reachable
    {ERROR_SEM_TIMEOUT, SearchError::folder},   // the server did not answer in time
    {ERROR_NETWORK_UNREACHABLE, SearchError::folder},
    {ERROR_HOST_UNREACHABLE, SearchError::folder},
    {ERROR_NO_NET_OR_BAD_PATH, SearchError::folder},
    {ERROR_NO_NETWORK, SearchError::folder},
    {ERROR_LOGON_FAILURE, SearchError::folder},  // the share refuses this user
    {ERROR_NETWORK_ACCESS_DENIED, SearchError::folder},
};

// The outcome of a search that is not asked again.
ProbeResult finalOutcome(DWORD error) {
  if (error == ERROR_SUCCESS) return ProbeResult::found;
  switch (meaningOf(error)) {
    case SearchError::folder:
    case SearchError::folderOrTooDeep:
      return ProbeResult::folderUnsearchable;
    case SearchError::noEntry:
    case SearchError::tooLong:
    case SearchError::namesDoNotFit:
      break;
  }
  return ProbeResult::notFound;
}

// The candidate as the narrow file functions widen it: from the process code page, an invalid
// sequence turned into a replacement character as they turn it. Empty when it cannot be.
std::wstring widened(const std::string& candidate) {
  if (candidate.empty() || candidate.size() > INT_MAX) return {};
  const int size = static_cast<int>(candidate.size());
  const int units = MultiByteToWideChar(CP_ACP, 0, candidate.data(), size, nullptr, 0);
  if (units <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_ACP, 0, candidate.data(), size, wide.data(), units);
  return wide;
}

bool startsWith(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }
bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// "\\?\" and "\??\" hand the path to the file system as it is: nothing in it is resolved, and
// it may be of any length.
bool isVerbatim(const std::wstring& path) {
  return startsWith(path, L"\\\\?\\") || startsWith(path, L"\\??\\");
}

// "\\.\", "//./" and "//?/": a device path, which Windows resolves ("/", "." and "..") and then
// hands to the device.
bool isDevicePath(const std::wstring& path) {
  return path.size() >= 4 && isSeparator(path[0]) && isSeparator(path[1]) &&
         (path[2] == L'.' || path[2] == L'?') && isSeparator(path[3]);
}

// A candidate past MAX_PATH, searched as its short twin would be:
// - verbatim ("\\?\", "\??\"): as it is;
// - a device path: resolved as Windows resolves it, then verbatim ("\\?\" for "\\.\"), which
//   names the same device path at any length;
// - an ordinary path whose full path is a device (a device name such as "nul.exe" in its last
//   component): as it is, for the system to do with it what it does with a short one;
// - any other ordinary path: its full path, verbatim.
// `full` (deepFullPath) is asked for once; empty when it cannot be made.
ProbeResult searchDeepFrom(const std::wstring& wide, const std::wstring& full, FileSearch& search) {
  if (full.empty()) return ProbeResult::notFound;
  if (isDevicePath(wide)) return finalOutcome(search.findWide(L"\\\\?\\" + full.substr(4)));
  if (isDevicePath(full)) return finalOutcome(search.findWide(wide));
  if (startsWith(full, L"\\\\")) return finalOutcome(search.findWide(L"\\\\?\\UNC\\" + full.substr(2)));
  return finalOutcome(search.findWide(L"\\\\?\\" + full));
}

// The full path a deep candidate is searched as: the whole candidate's as GetFullPathNameW makes
// it, a pattern in the last component included ("/" to "\", "." and "..", the last component's
// trailing dots and spaces gone, as the narrow search reads a short candidate: "to*.exe " is
// searched as "to*.exe"), but for what the narrow search keeps of a pattern whose text ends in
// a dot: that it names only entries without an extension ("lea*." does not find "lead.exe",
// nor does "lea* ."), which the dot put back gives the verbatim search too. A last component
// whose only pattern character is '"' loses its dot as a plain name does ("two\"x\"y." finds
// "two.x.y"): the narrow search was measured so, and Windows documents that rewrite of a
// pattern's end for '*' and '?' alone.
std::wstring deepFullPath(const std::wstring& wide, FileSearch& search) {
  std::wstring full = search.fullPath(wide);
  const std::size_t separator = wide.find_last_of(L"\\/");
  const std::size_t lastStart = separator == std::wstring::npos ? 0 : separator + 1;
  if (!full.empty() && wide.back() == L'.' && full.back() != L'.' &&
      wide.find_first_of(L"*?<>", lastStart) != std::wstring::npos)
    full += L'.';
  return full;
}

ProbeResult searchDeep(const std::wstring& wide, FileSearch& search) {
  if (wide.empty()) return ProbeResult::notFound;
  if (isVerbatim(wide)) return finalOutcome(search.findWide(wide));
  return searchDeepFrom(wide, deepFullPath(wide, search), search);
}

// A drive without a medium or a network drive that is gone must be a miss, not a "There is
// no disk in the drive" dialog that a script waits on; this thread's setting alone, and only
// while it probes.
class CriticalErrorDialogsOff {
 public:
  CriticalErrorDialogsOff() { SetThreadErrorMode(SEM_FAILCRITICALERRORS, &previous_); }
  CriticalErrorDialogsOff(const CriticalErrorDialogsOff&) = delete;
  CriticalErrorDialogsOff& operator=(const CriticalErrorDialogsOff&) = delete;
  ~CriticalErrorDialogsOff() { SetThreadErrorMode(previous_, nullptr); }

 private:
  DWORD previous_ = 0;
};

class Win32FileSearch : public FileSearch {
 public:
  DWORD findNarrow(const std::string& candidate) override {
    WIN32_FIND_DATAA found{};
    return close(FindFirstFileA(candidate.c_str(), &found));
  }
  DWORD findWide(const std::wstring& path) override {
    WIN32_FIND_DATAW found{};
    return close(FindFirstFileW(path.c_str(), &found));
  }
  std::wstring fullPath(const std::wstring& path) override {
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return {};
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return {};
    full.resize(length);
    return full;
  }

 private:
  // The search handle is closed as soon as it is had; only whether there was one counts.
  static DWORD close(HANDLE search) {
    if (search == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      return error == ERROR_SUCCESS ? ERROR_FILE_NOT_FOUND : error;
    }
    FindClose(search);
    return ERROR_SUCCESS;
  }
};

}  // namespace

SearchError meaningOf(DWORD error) {
  for (const ErrorMeaning& known : errorMeanings) {
    if (known.error == error) return known.meaning;
  }
  return SearchError::noEntry;
}

ProbeResult probeWith(const std::string& candidate, FileSearch& search) {
  const DWORD error = search.findNarrow(candidate);
  if (error == ERROR_SUCCESS) return ProbeResult::found;
  switch (meaningOf(error)) {
    case SearchError::noEntry:
      return ProbeResult::notFound;
    case SearchError::folder:
      return ProbeResult::folderUnsearchable;
    case SearchError::namesDoNotFit:
      // The same search in its wide form, whose record holds any name.
      return finalOutcome(search.findWide(widened(candidate)));
    case SearchError::tooLong:
      return searchDeep(widened(candidate), search);
    case SearchError::folderOrTooDeep:
      break;
  }
  // A missing folder, unless the candidate is relative and only its full path is too long.
  const std::wstring wide = widened(candidate);
  if (wide.empty() || isVerbatim(wide)) return ProbeResult::folderUnsearchable;
  const std::wstring full = deepFullPath(wide, search);
  return full.size() >= MAX_PATH ? searchDeepFrom(wide, full, search) : ProbeResult::folderUnsearchable;
}

ProbeResult candidateExists(const std::string& candidate) {
  const CriticalErrorDialogsOff quiet;
  Win32FileSearch search;
  return probeWith(candidate, search);
}

}  // namespace cmdseek
