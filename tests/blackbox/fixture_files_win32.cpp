/*
 * Makes and removes the fixture with the wide Win32 calls. Paths come in as UTF-8 with "/" and go
 * through one conversion to UTF-16, backslashes and, when long, the "\\?\" form before a call sees
 * them. Making a file or folder first makes its parents; removal works depth first and ignores
 * failures.
 */
#include <windows.h>

#include <stdexcept>

#include "fixture_files.h"
#include "wide_text.h"

namespace blackbox {
namespace {

// An absolute path past MAX_PATH in its "\\?\" form, which the file functions take at any
// length (the deep-folder cases).
std::wstring anyLength(std::wstring path) {
  // Folders have a lower limit than files: CreateDirectoryW takes fewer than 248 characters
  // without the prefix, which is MAX_PATH (260) less 12.
  if (path.size() >= MAX_PATH - 12 && path.rfind(L"\\\\?\\", 0) != 0) path.insert(0, L"\\\\?\\");
  return path;
}

std::wstring nativePath(const std::string& path) {
  std::wstring native = support::wideFromUtf8(path);
  for (wchar_t& c : native) {
    // Has to happen before the prefix is added, since Windows does not turn "/" into "\" in a
    // "\\?\" path.
    if (c == L'/') c = L'\\';
  }
  return anyLength(native);
}

void createParents(const std::wstring& path) {
  // Starts behind the drive: "C:\" is 3 characters and "\\?\C:\" is 7.
  const std::size_t start = path.rfind(L"\\\\?\\", 0) == 0 ? 7 : 3;
  for (std::size_t slash = path.find(L'\\', start); slash != std::wstring::npos;
       slash = path.find(L'\\', slash + 1)) {
    // The result is not looked at, because the call also fails for a parent that already exists.
    CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
  }
}

void removeNativeTree(const std::wstring& native) {
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(anyLength(native + L"\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring child = anyLength(native + L"\\" + name);
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        removeNativeTree(child);
      } else {
        DeleteFileW(child.c_str());
      }
    } while (FindNextFileW(search, &entry));
    // The search handle has to be closed first, as the folder could not go away while it is open.
    FindClose(search);
  }
  RemoveDirectoryW(native.c_str());
}

}  // namespace

void createFile(const std::string& path, const std::string& content) {
  const std::wstring native = nativePath(path);
  createParents(native);
  const HANDLE file =
      CreateFileW(native.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path);
  DWORD written = 0;
  const bool whole = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
                     written == content.size();
  CloseHandle(file);
  if (!whole) throw std::runtime_error("cannot write " + path);
}

void createDirectories(const std::string& path) {
  const std::wstring native = nativePath(path);
  createParents(native);
  if (!CreateDirectoryW(native.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    throw std::runtime_error("cannot create " + path);
}

void createLink(const std::string& path, const std::string&) {
  throw std::runtime_error("links are not made on Windows: " + path);
}

void removeTree(const std::string& path) { removeNativeTree(nativePath(path)); }

std::string temporaryRoot() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  // When the buffer is too small, the call returns the size it needs, which is above MAX_PATH.
  if (length == 0 || length > MAX_PATH) throw std::runtime_error("no temporary folder");
  std::string root = support::utf8FromWide(std::wstring(buffer, length));
  // Callers add their own "/" after the root.
  if (!root.empty() && root.back() == '\\') root.pop_back();
  return root;
}

}  // namespace blackbox
