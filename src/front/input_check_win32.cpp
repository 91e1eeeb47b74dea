// The C runtime builds argv and the environment from their wide originals in the process code
// page, replacing what that page lacks with "?" or a look-alike ("best fit"). Where the code
// page is UTF-8 everything but a broken surrogate survives; elsewhere much does not, and a
// name so altered would be looked up as something the user never typed.
#include "input_check_win32.h"

#include <functional>
#include <string>
#include <vector>

#include "code_page_win32.h"
#include "platform_text.h"
#include "search_lists.h"

namespace cmdseek {
namespace {

class WideEnvironment {
 public:
  WideEnvironment() : block_(GetEnvironmentStringsW()) {}
  WideEnvironment(const WideEnvironment&) = delete;
  WideEnvironment& operator=(const WideEnvironment&) = delete;
  ~WideEnvironment() {
    if (block_ != nullptr) FreeEnvironmentStringsW(block_);
  }
  const wchar_t* get() const { return block_; }

 private:
  wchar_t* block_;
};

}  // namespace

std::wstring_view argumentsOf(std::wstring_view commandLine, ProgramNameEnd rule) {
  if (rule == ProgramNameEnd::atClosingQuote) {
    const bool quoted = !commandLine.empty() && commandLine.front() == L'"';
    const std::size_t end = quoted ? commandLine.find(L'"', 1) : commandLine.find_first_of(L" \t");
    if (end == std::wstring_view::npos) return {};
    return commandLine.substr(quoted ? end + 1 : end);
  }
  bool quoted = false;
  std::size_t i = 0;
  for (; i < commandLine.size(); ++i) {
    const wchar_t c = commandLine[i];
    if (c == L'"') quoted = !quoted;
    if (!quoted && (c == L' ' || c == L'\t')) break;
  }
  return commandLine.substr(i);
}

bool convertsExactly(std::wstring_view text, UINT codePage) {
  return exactlyWidened(bestFitNarrowed(text, codePage), codePage) == std::wstring(text);
}

std::optional<std::string_view> firstAlteredInput(std::wstring_view commandLine, const wchar_t* environment,
                                                  UINT codePage) {
  // Every character of the command name stands in the command line after the program name.
  if (!convertsExactly(argumentsOf(commandLine, linkedRuntimeProgramNameEnd), codePage))
    return "the command name";
  if (environment == nullptr) return std::nullopt;

  // The narrow environment, entry by entry as the runtime makes it, beside the wide originals:
  // the lookup's own rule then picks the entries it would read.
  std::vector<std::wstring_view> wideEntries;
  std::vector<std::string> narrowEntries;
  for (const wchar_t* entry = environment; *entry != L'\0';) {
    const std::wstring_view wide(entry);
    wideEntries.push_back(wide);
    narrowEntries.push_back(bestFitNarrowed(wide, codePage));
    entry += wide.size() + 1;
  }
  std::vector<const char*> pointers;
  pointers.reserve(narrowEntries.size() + 1);
  for (const std::string& entry : narrowEntries) pointers.push_back(entry.c_str());
  pointers.push_back(nullptr);

  for (const std::string_view name : {std::string_view("path"), std::string_view("pathext")}) {
    const auto value = findVariable(pointers.data(), name);
    if (!value) break;  // without path nothing is looked up, and "path is null" says why
    // The value points into the entry it came from; pointers into different strings are
    // ordered only by std::less.
    const std::less<const char*> before;
    for (std::size_t i = 0; i < narrowEntries.size(); ++i) {
      const char* const entry = pointers[i];
      if (before(value->data(), entry) || before(entry + narrowEntries[i].size(), value->data())) continue;
      if (!convertsExactly(wideEntries[i], codePage)) return name;
      break;
    }
  }
  return std::nullopt;
}

std::optional<std::string_view> alteredInput() {
  const WideEnvironment environment;
  return firstAlteredInput(GetCommandLineW(), environment.get(), GetACP());
}

}  // namespace cmdseek
