// The Win32 file search as the probe. The narrow search keeps the MAX_PATH limit; a candidate
// past it is asked about through the wide search on its full "\\?\" form, so that a deep
// folder in path is searched like any other.
#include <windows.h>

#include <climits>
#include <string>

#include "candidate_probe.h"

namespace cmdseek {
namespace {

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

// The errors that say the folder itself cannot be searched, whatever name is asked for in it.
bool isFolderError(DWORD error) {
  switch (error) {
    case ERROR_PATH_NOT_FOUND:  // the folder, or one on the way, does not exist
    case ERROR_DIRECTORY:       // it is a file
    case ERROR_INVALID_DRIVE:   // no such drive
    case ERROR_NOT_READY:       // a drive without a medium
    case ERROR_NO_MEDIA_IN_DRIVE:
    case ERROR_DEV_NOT_EXIST:  // a network drive that was disconnected
    case ERROR_BAD_NETPATH:    // no such server
    case ERROR_BAD_NET_NAME:   // no such share
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_SEM_TIMEOUT:  // the server did not answer in time
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_HOST_UNREACHABLE:
    case ERROR_NO_NET_OR_BAD_PATH:
    case ERROR_NO_NETWORK:
      return true;
    default:
      return false;
  }
}

ProbeResult missFor(DWORD error) {
  return isFolderError(error) ? ProbeResult::folderUnsearchable : ProbeResult::notFound;
}

// `candidate` as the full path that Windows makes of it: "/" to "\", "." and ".." resolved,
// trailing dots and spaces dropped, the wildcards kept. Empty when it cannot be made.
std::wstring fullPathOf(const std::string& candidate) {
  if (candidate.size() > INT_MAX) return {};
  const int size = static_cast<int>(candidate.size());
  const int units = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, candidate.data(), size, nullptr, 0);
  if (units <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, candidate.data(), size, wide.data(), units);

  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return {};
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return {};
  full.resize(length);
  return full;
}

// The wide search on the "\\?\" form of a full path, which it takes at any length.
ProbeResult searchLong(const std::wstring& full) {
  if (full.empty()) return ProbeResult::notFound;
  std::wstring extended;
  if (full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0) {
    extended = full;
  } else if (full.rfind(L"\\\\", 0) == 0) {
    extended = L"\\\\?\\UNC\\" + full.substr(2);
  } else {
    extended = L"\\\\?\\" + full;
  }
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(extended.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return missFor(GetLastError());
  FindClose(search);
  return ProbeResult::found;
}

}  // namespace

ProbeResult candidateExists(const std::string& candidate) {
  const CriticalErrorDialogsOff quiet;
  WIN32_FIND_DATAA found{};
  const HANDLE search = FindFirstFileA(candidate.c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    FindClose(search);
    return ProbeResult::found;
  }
  // The narrow search refuses a candidate past MAX_PATH, and may answer "path not found" for
  // one whose full path (from the current folder) is past it: only those are asked again.
  const DWORD error = GetLastError();
  if (error == ERROR_FILENAME_EXCED_RANGE || error == ERROR_PATH_NOT_FOUND) {
    const std::wstring full = fullPathOf(candidate);
    if (error == ERROR_FILENAME_EXCED_RANGE || full.size() >= MAX_PATH) return searchLong(full);
  }
  return missFor(error);
}

}  // namespace cmdseek
