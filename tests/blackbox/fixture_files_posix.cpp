/*
 * Makes and removes the fixture through std::filesystem, passing path bytes on as they are. Files
 * and links first get their parent folders; removal ignores errors.
 */
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "fixture_files.h"

namespace fs = std::filesystem;

namespace blackbox {
namespace {

void createParents(const fs::path& path) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
}

}  // namespace

void createFile(const std::string& path, const std::string& content) {
  createParents(path);
  std::ofstream file(path, std::ios::binary);
  // The flush is part of the test: a small write may only reach the stream's buffer, and a full
  // disk would show up later, unnoticed.
  if (!file.write(content.data(), static_cast<std::streamsize>(content.size())) || !file.flush())
    throw std::runtime_error("cannot create " + path);
}

void createDirectories(const std::string& path) { fs::create_directories(path); }

void createLink(const std::string& path, const std::string& target) {
  createParents(path);
  fs::create_symlink(target, path);
}

void removeTree(const std::string& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

std::string temporaryRoot() { return fs::temp_directory_path().string(); }

}  // namespace blackbox
