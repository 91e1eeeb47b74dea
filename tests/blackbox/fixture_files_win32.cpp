#include <windows.h>

#include <stdexcept>

#include "fixture_files.h"

namespace blackbox {
namespace {

std::string backslashed(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

void createParents(const std::string& path) {
  for (std::size_t slash = path.find('\\', 3); slash != std::string::npos;
       slash = path.find('\\', slash + 1)) {
    CreateDirectoryA(path.substr(0, slash).c_str(), nullptr);
  }
}

}  // namespace

void createFile(const std::string& path) {
  const std::string native = backslashed(path);
  createParents(native);
  const HANDLE file =
      CreateFileA(native.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + native);
  DWORD written = 0;
  WriteFile(file, "x", 1, &written, nullptr);
  CloseHandle(file);
}

void createDirectories(const std::string& path) {
  const std::string native = backslashed(path);
  createParents(native);
  if (!CreateDirectoryA(native.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    throw std::runtime_error("cannot create " + native);
}

void createLink(const std::string& path, const std::string&) {
  throw std::runtime_error("links are not made on Windows: " + path);
}

void removeTree(const std::string& path) {
  const std::string native = backslashed(path);
  WIN32_FIND_DATAA entry{};
  const HANDLE search = FindFirstFileA((native + "\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = entry.cFileName;
      if (name == "." || name == "..") continue;
      const std::string child = native + "\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        removeTree(child);
      } else {
        DeleteFileA(child.c_str());
      }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
  }
  RemoveDirectoryA(native.c_str());
}

std::string temporaryRoot() {
  char buffer[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof buffer, buffer);
  if (length == 0 || length > MAX_PATH) throw std::runtime_error("no temporary folder");
  std::string root(buffer, length);
  if (!root.empty() && root.back() == '\\') root.pop_back();
  return root;
}

}  // namespace blackbox
