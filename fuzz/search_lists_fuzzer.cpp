// Splitting and the environment rule over arbitrary bytes, each checked against a plain
// model of what it must do.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "lookup.h"
#include "search_lists.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// The value with every run of ";" made one, and none at either end.
std::string collapsedSeparators(const std::string& value) {
  std::string collapsed;
  for (const char c : value) {
    if (c == ';' && (collapsed.empty() || collapsed.back() == ';')) continue;
    collapsed += c;
  }
  if (!collapsed.empty() && collapsed.back() == ';') collapsed.pop_back();
  return collapsed;
}

void checkSplit(const std::string& value) {
  cmdseek::SearchList pieces;
  cmdseek::splitList(value, pieces);
  std::string joined;
  for (const std::string& piece : pieces) {
    check(!piece.empty());
    check(piece.find(';') == std::string::npos);
    if (!joined.empty()) joined += ';';
    joined += piece;
  }
  check(joined == collapsedSeparators(value));
}

char lowered(char c) {
  static const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const auto at = upper.find(c);
  return at == std::string::npos ? c : "abcdefghijklmnopqrstuvwxyz"[at];
}

bool sameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowered(a[i]) != lowered(b[i])) return false;
  }
  return true;
}

// Layout: one byte for the length of the requested name, the name, then the environment as
// NUL-separated entries.
void checkLookup(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const std::size_t nameLength = std::min<std::size_t>(data[0] % 12, size - 1);
  const std::string name(reinterpret_cast<const char*>(data + 1), nameLength);
  const std::string block(reinterpret_cast<const char*>(data + 1 + nameLength), size - 1 - nameLength);

  std::vector<std::string> entries;
  std::size_t start = 0;
  while (start <= block.size()) {
    const auto end = std::min(block.find('\0', start), block.size());
    entries.push_back(block.substr(start, end - start));
    start = end + 1;
  }
  std::vector<const char*> environment;
  for (const std::string& entry : entries) environment.push_back(entry.c_str());
  environment.push_back(nullptr);

  const std::string* expected = nullptr;
  std::string expectedValue;
  for (const std::string& entry : entries) {
    const auto equals = entry.find('=');
    if (equals != std::string::npos && sameName(entry.substr(0, equals), name)) {
      expectedValue = entry.substr(equals + 1);
      expected = &expectedValue;
      break;
    }
  }
  const auto found = cmdseek::findVariable(environment.data(), name);
  check(found.has_value() == (expected != nullptr));
  if (found) check(std::string(*found) == *expected);

  // The extension loader: the pieces of pathext when it is set, the defaults otherwise.
  if (sameName(name, "pathext")) {
    cmdseek::SearchList extensions;
    cmdseek::loadSearchExtensions(extensions, environment.data());
    cmdseek::SearchList model;
    if (expected != nullptr) {
      cmdseek::splitList(*expected, model);
    } else {
      model = {".exe", ".bat", ".cmd", ".com", ".dll"};
    }
    check(extensions == model);
    return;
  }

  // The directory loader over the same environment: "." and the pieces, or the failure.
  if (!sameName(name, "path")) return;
  cmdseek::SearchList directories;
  try {
    cmdseek::loadSearchDirectories(directories, environment.data());
    check(expected != nullptr);
    cmdseek::SearchList model{"."};
    cmdseek::splitList(*expected, model);
    check(directories == model);
  } catch (const cmdseek::LookupFailure& failure) {
    check(expected == nullptr && std::string(failure.what()) == "path is null" && directories.empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  checkSplit(std::string(reinterpret_cast<const char*>(data), size));
  checkLookup(data, size);
  return 0;
}
