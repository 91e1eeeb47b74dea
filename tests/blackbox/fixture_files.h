// Builds and removes a case's folder with the platform's own narrow-string calls, so that
// names with any bytes come out on disk as the program under test will ask for them.
#pragma once

#include <string>

namespace blackbox {

// Paths are "/" separated; missing parent folders are made.
// A file holding `content` (one byte by default, so that it is not empty).
void createFile(const std::string& path, const std::string& content = "x");
void createDirectories(const std::string& path);
void createLink(const std::string& path, const std::string& target);
void removeTree(const std::string& path);
std::string temporaryRoot();

}  // namespace blackbox
