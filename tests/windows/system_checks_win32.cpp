#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <iostream>
#include <stdexcept>

#include "fixture_files.h"
#include "system_checks.h"
#include "wide_text.h"

namespace system_checks {
namespace {

Programs& programsSet() {
  static Programs programs;
  return programs;
}

// Windows does not turn "/" into "\" in a "\\?\" path, so whoRan's copy depends on this.
std::string withBackslashes(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

}  // namespace

const Programs& programs() { return programsSet(); }

Folder::Folder(const std::string& name) {
  static std::atomic<int> counter{0};
  // The process id keeps test processes running at once apart, the counter the folders within one
  // process.
  root_ = blackbox::temporaryRoot() + "\\cmdseek-system-" + std::to_string(GetCurrentProcessId()) + "-" +
          std::to_string(counter++) + "-" + name;
  work_ = root_ + "\\work";
  capture_ = root_ + "\\capture";
  blackbox::removeTree(root_);
  blackbox::createDirectories(work_);
  blackbox::createDirectories(capture_);
}

Folder::~Folder() { blackbox::removeTree(root_); }

// "../driver.cmd" lands in the root beside the work folder, and still goes when the root is
// removed.
std::string Folder::operator/(const std::string& relative) const {
  return work_ + "\\" + withBackslashes(relative);
}

// Through the fixtures' own call, which takes a path past MAX_PATH in its "\\?\" form.
void Folder::file(const std::string& relative, const std::string& content) const {
  blackbox::createFile(*this / relative, content);
}

void Folder::directory(const std::string& relative) const { blackbox::createDirectories(*this / relative); }

// Copied to the "\\?\" form of its path, which names a file even where the name is a device's.
void Folder::copyOf(const std::string& source, const std::string& relative) const {
  std::string path = *this / relative;
  // "\\?\" takes a path as it is: a "..\" in it is resolved first.
  if (relative.find("..") != std::string::npos) {
    const std::wstring full = support::fullPathOf(support::wideFromUtf8(path));
    if (full.empty()) throw std::runtime_error("cannot resolve " + path);
    path = support::utf8FromWide(full);
  }
  blackbox::createFile(path);
  if (!CopyFileW(support::wideFromUtf8(source).c_str(), (L"\\\\?\\" + support::wideFromUtf8(path)).c_str(), FALSE))
    throw std::runtime_error("cannot copy " + source + " to " + path);
}

blackbox::ProcessRun Folder::run(blackbox::ProcessRequest request) const {
  request.workingDirectory = work_;
  request.captureDirectory = capture_;
  return blackbox::runProcess(request);
}

std::vector<std::string> inheritedEnvironment() {
  std::vector<std::string> entries;
  wchar_t* const block = GetEnvironmentStringsW();
  // Each entry ends in a NUL and an empty one ends the block; a null block gives an empty list.
  for (const wchar_t* entry = block; entry != nullptr && *entry != L'\0'; entry += wcslen(entry) + 1) {
    // The hidden "=C:" entries hold the current folder of each drive, which is not the child's.
    if (entry[0] != L'=') entries.push_back(support::utf8FromWide(entry));
  }
  if (block != nullptr) FreeEnvironmentStringsW(block);
  return entries;
}

std::string withUnixLineEnds(std::string text) {
  // The search resumes at the "\n" just kept, so "\r\r\n" becomes "\r\n".
  for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
  return text;
}

}  // namespace system_checks

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const std::vector<std::wstring> paths =
      support::programArguments(argv[0], "CMDSEEK CMDSEEK-WITHOUT-MANIFEST ARGV-ECHO WHO-RAN", 4);
  if (paths.empty()) return 2;
  // Filled by position: the order must match the fields of Programs.
  system_checks::programsSet() = {support::utf8FromWide(paths[0]), support::utf8FromWide(paths[1]),
                                  support::utf8FromWide(paths[2]), support::utf8FromWide(paths[3])};
  return RUN_ALL_TESTS();
}
