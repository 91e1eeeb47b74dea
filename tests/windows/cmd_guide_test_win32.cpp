// The guide to where cmd.exe runs another file than cmdseek names (docs/cmd-and-powershell.md),
// row by row against the cmd.exe of the system the test runs on: a batch file sets the row's
// path and pathext and types the name, and the files of the row say who ran (copies of the
// who-ran program, batch files that echo their own path). Each row holds what the cmd of Wine 8 (Debian 12)
// and of Wine 10 (Debian 13 and unstable) did, measured there, and what Windows' documentation says where
// that differs; on Windows itself the test confirms each row or shows where the guide must be corrected.
// cmdseek runs at the same prompt, and its answer there is held against the row too.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "fixture_files.h"
#include "system_checks.h"
#include "under_wine.h"
#include "wide_text.h"

namespace system_checks {
namespace {

constexpr const char* nothingRan = "nothing";
// cmd had not ended when the row's time was up.
constexpr const char* stillRunning = "still running";
// cmdseek's answers that are no file.
constexpr const char* none = "none";
constexpr const char* pathIsNull = "path is null";
constexpr DWORD rowTimeLimitMs = 15000;
// Under Wine, on a loaded machine, cmd now and then runs nothing for a row it runs every other
// time: it says it cannot recognise the name, or nothing at all is written (a program it
// started lost, as far as can be seen; the cause is not known). Under Wine a run in which
// nothing ran, where the row expects a file, is tried again, at most twice, and each try is
// said on a "retried:" line that the suite counts; a run of another file than the row's is
// never tried again, nor is any run on Windows itself.
constexpr int attemptsUnderWine = 3;

// Whether a run is tried again: under Wine only, one that shows nothing ran, while tries are
// left; the retry is said.
bool triedAgain(int wine, int attempt, bool ranNothing, const std::string& what) {
  if (wine == 0 || !ranNothing || attempt == attemptsUnderWine) return false;
  std::cout << "retried: " << what << "\n";
  return true;
}

struct GuideRow {
  const char* title;
  std::vector<std::string> programs;  // copies of the who-ran program
  std::vector<std::string> scripts;   // batch files that say who ran
  std::vector<std::string> folders;
  std::vector<std::string> setup;  // lines of the driver before the name is typed; {work} the folder
  std::string typed;
  // What cmdseek prints for the typed name at that same prompt, as it prints it ({work} the
  // folder), or "none" (nothing on its standard output, "Could Not Find File In path::" on its
  // standard error) or "path is null".
  std::string cmdseek;
  std::string underWine;         // the file that ran under Wine 8, relative to the folder, or "nothing"
  std::string onWindows = "";    // where Windows documents another outcome than Wine's
  std::string underWine10 = "";  // where Wine 10 did otherwise than Wine 8
  // Where the system reads "nul.exe" as a file name (Windows 11, Server 2025), as documented.
  std::string whereNulExeIsAFile = "";
  std::string cmdseekWhereNulExeIsAFile = "";  // cmdseek's answer there
};

// 12 folders of 23 letters: a batch file in it is past MAX_PATH from the drive.
std::string deepFolder() {
  std::string folder;
  for (int i = 0; i < 12; ++i) folder += (i == 0 ? "" : "\\") + std::string("abcdefghijklmnopqrstuvw");
  return folder;
}

const std::vector<GuideRow>& rows() {
  static const std::vector<GuideRow> table{
      {"one folder at a time, every extension in it",
       {"B/tool.exe"},
       {"A/tool.bat"},
       {},
       {"set \"path=A;B\""},
       "tool", "B\\tool.EXE",
       "A\\tool.bat"},
      {"the current folder first", {"A/tool.exe"}, {"tool.bat"}, {}, {}, "tool", "A\\tool.EXE", "tool.bat"},
      // A program named .dll, pathext removed: cmdseek's default list has .dll, cmd's (and
      // Windows' own) has no .DLL.
      {"never a .dll", {"A/tool.dll"}, {}, {}, {"set pathext="}, "tool", "A\\tool.dll", nothingRan},
      {"pathext removed: each its default list",
       {"A/tool.exe"},
       {"A/tool.bat"},
       {},
       {"set pathext="},
       "tool", "A\\tool.exe",
       "A\\tool.bat",
       "A\\tool.exe"},
      {"an empty piece of pathext: the name as typed",
       {"A/tool"},
       {},
       {},
       {"set \"pathext=.exe;\""},
       "tool", none,
       "A\\tool",
       "",
       nothingRan},
      {"a name with a dot gets an extension",
       {"A/python3.12.exe"},
       {},
       {},
       {},
       "python3.12", none,
       "A\\python3.12.exe"},
      {".\\tool gets an extension", {"tool.exe"}, {}, {}, {}, ".\\tool", none, "tool.exe"},
      {"a name with a folder: only there", {"A/sub/tool.exe"}, {}, {}, {}, "sub\\tool", "A\\sub\\tool.EXE", nothingRan},
      {"a full path: that file", {"tool.exe"}, {}, {}, {}, "{work}\\tool.exe", none, "tool.exe"},
      {"quotes in path are removed", {"A/tool.exe"}, {}, {}, {"set path=\"A\""}, "tool", none, "A\\tool.exe"},
      {"a quoted ; is kept", {"A;B/tool.exe"}, {}, {}, {"set path=\"A;B\""}, "tool", none, "A;B\\tool.exe"},
      {"trailing spaces of an entry are ignored",
       {"A/tool.exe"},
       {},
       {},
       {"set \"path=A \""},
       "tool", none,
       "A\\tool.exe"},
      {"path not set: the current folder still", {"tool.exe"}, {}, {}, {"set path="}, "tool", pathIsNull, "tool.exe"},
      {"a folder named like the program", {}, {}, {"A/tool.exe"}, {}, "tool", "A\\tool.EXE", nothingRan},
      {"a wildcard", {"A/tool.exe"}, {}, {}, {}, "to*", "A\\to*.EXE", nothingRan},
      // A program whose name is a device's, made through "\\?\".
      {"a device name", {"A/nul.exe"}, {}, {}, {}, "nul", ".\\nul.EXE", nothingRan, "", "", "A\\nul.exe", "A\\nul.EXE"},
      // Wine 8's cmd says "File name is too long." and runs nothing, not even B's; Wine 10's
      // mostly does not end, and once, on a loaded machine, ended running nothing: either way
      // B's is not run.
      {"an entry past MAX_PATH stops the search",
       {},
       {"A/" + deepFolder() + "/tool.bat", "B/tool.bat"},
       {},
       {"set \"path={work}\\A\\" + deepFolder() + ";B\""},
       "tool", "{work}\\A\\" + deepFolder() + "\\tool.BAT",
       nothingRan,
       "",
       stillRunning},
      {"a built-in command first", {"A/dir.exe"}, {}, {}, {}, "dir", "A\\dir.EXE", nothingRan},
      {"several words: the first one runs",
       {"A/my.exe", "A/my tool.exe"},
       {},
       {},
       {},
       "my tool", "A\\my tool.EXE",
       "A\\my.exe tool"},
      {"NoDefaultCurrentDirectoryInExePath skips the current folder",
       {"tool.exe", "A/tool.exe"},
       {},
       {},
       {"set NoDefaultCurrentDirectoryInExePath=1"},
       "tool", ".\\tool.EXE",
       "tool.exe",
       "A\\tool.exe"},
      {"an entry ending in \\", {"A/tool.exe"}, {}, {}, {"set \"path=A\\\""}, "tool", "A\\\\tool.EXE", "A\\tool.exe"},
      {"pathext spelled otherwise",
       {"A/tool.exe"},
       {},
       {},
       {"set \"pathext=.COM;.EXE\""},
       "tool", "A\\tool.EXE",
       "A\\tool.exe"},
  };
  return table;
}

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return text;
}

std::string replaced(std::string text, const std::string& marker, const std::string& by) {
  for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + by.size()))
    text.replace(at, marker.size(), by);
  return text;
}

// The file that ran, from the "ran PATH [ARGUMENTS]" line, relative to the folder and in lower
// case (cmd spells a name as pathext or the disk does); "nothing" when no file said so.
std::string whoRan(const std::string& out, const std::string& folder) {
  const std::string text = withUnixLineEnds(out);
  const auto at = text.rfind("ran ", 0) == 0 ? 0 : text.find("\nran ");
  if (at == std::string::npos) return nothingRan;
  const std::size_t start = at == 0 ? 4 : at + 5;
  std::string line = text.substr(start, text.find('\n', start) - start);
  line.erase(line.find_last_not_of(' ') + 1);  // a batch file's "%*" of nothing leaves a space
  std::string ran = line;
  std::string arguments;
  // Arguments follow the path; the who-ran program writes them after a space, and the files of
  // the rows have no space in their names but "my tool.exe", which never runs.
  if (const auto space = line.find(' ', line.rfind('\\') + 1); space != std::string::npos) {
    ran = line.substr(0, space);
    arguments = line.substr(space);
  }
  if (const std::wstring full = support::fullPathOf(support::wideFromUtf8(ran)); !full.empty())
    ran = support::utf8FromWide(full);
  const std::string prefix = lowered(folder) + "\\";
  ran = lowered(ran);
  if (ran.rfind(prefix, 0) == 0) ran.erase(0, prefix.size());
  return ran + arguments;
}

std::string commandInterpreter() {
  wchar_t system[MAX_PATH + 1];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH + 1);
  return support::utf8FromWide(std::wstring(system, length)) + "\\cmd.exe";
}

bool namedAs(const std::string& entry, const std::string& name) {
  return entry.size() > name.size() && entry[name.size()] == '=' &&
         lowered(entry.substr(0, name.size())) == lowered(name);
}

TEST(CmdGuideTest, EachRowAsThisSystemsCmdRunsIt) {
  const int wine = support::wineMajorVersion();
  std::cout << (wine == 0 ? std::string("Windows itself") : "Wine " + std::to_string(wine)) << "\n";
  for (const GuideRow& row : rows()) {
    SCOPED_TRACE(row.title);
    const Folder folder("cmd-guide");
    for (const std::string& program : row.programs) folder.whoRan(program);
    for (const std::string& script : row.scripts) folder.file(script, "@echo ran %~f0 %*\r\n");
    for (const std::string& subfolder : row.folders) folder.directory(subfolder);
    // The row's prompt: its path and pathext, then the name typed; the same prompt for cmdseek.
    std::string prompt = "@echo off\r\nset \"path=A\"\r\nset \"pathext=.EXE;.BAT\"\r\n";
    for (const std::string& line : row.setup) prompt += replaced(line, "{work}", folder.path()) + "\r\n";
    const std::string typed = replaced(row.typed, "{work}", folder.path());
    folder.file("../driver.cmd", prompt + typed + "\r\n");
    // A copy of the program beside the batch files, outside the row's folders: its own path (a
    // clone's folder) may hold letters the batch file's code page has not, or a "%".
    folder.copyOf(programs().cmdseek, "../cmdseek.exe");
    folder.file("../seek.cmd", prompt + "\"" + (folder / "../cmdseek.exe") + "\" " + typed + "\r\n");

    blackbox::ProcessRequest request;
    request.program = commandInterpreter();
    request.arguments = {"/d", "/c", folder / "../driver.cmd"};
    // A console of its own, as at a prompt: a program cmd starts then shares it, and writes to
    // the standard output cmd was given rather than to a console of its own.
    request.hiddenConsole = true;
    for (const std::string& entry : inheritedEnvironment()) {
      if (!namedAs(entry, "path") && !namedAs(entry, "pathext") &&
          !namedAs(entry, "NoDefaultCurrentDirectoryInExePath"))
        request.environment.push_back(entry);
    }
    // A row that hangs is a row's outcome too, seen in bounded time.
    request.timeLimitMs = rowTimeLimitMs;
    const std::string expected = !row.whereNulExeIsAFile.empty() && !blackbox::nulExeIsADevice()
                                     ? row.whereNulExeIsAFile
                                 : wine == 0 && !row.onWindows.empty()    ? row.onWindows
                                 : wine >= 10 && !row.underWine10.empty() ? row.underWine10
                                                                          : row.underWine;
    blackbox::ProcessRun run;
    std::string outcome;
    bool met = false;
    for (int attempt = 1;; ++attempt) {
      run = folder.run(request);
      ASSERT_TRUE(run.trouble.empty() || run.trouble == "did not finish in time") << run.trouble;
      // A cmd that had to be ended is judged by what it had run before: a row held as "still
      // running" must have run nothing.
      const std::string ranFirst = whoRan(run.out, folder.path());
      outcome = run.trouble.empty()      ? ranFirst
                : ranFirst == nothingRan ? stillRunning
                                         : ranFirst + ", and then " + stillRunning;
      // A row held as "still running" is met too by a cmd that ends without running anything.
      met = outcome == lowered(expected) || (expected == stillRunning && outcome == nothingRan);
      if (met || !triedAgain(wine, attempt, outcome == nothingRan,
                             "the cmd guide's row \"" + std::string(row.title) + "\", in which Wine's cmd ran " +
                                 "nothing (status " + std::to_string(run.status) + ") where the row expects " +
                                 lowered(expected)))
        break;
    }
    EXPECT_TRUE(met) << "ran " << outcome << ", expected " << lowered(expected) << "\ntyped " << row.typed
                     << "\nstatus " << run.status << "\nstandard output:\n"
                     << run.out << "standard error:\n"
                     << run.err;

    // cmdseek at that very prompt, its answer as it prints it; under Wine a run in which it
    // wrote nothing to its standard output and another answer than the row's is tried again,
    // as above, since that is what a lost start leaves.
    const std::string cmdseekExpected = replaced(
        !row.cmdseekWhereNulExeIsAFile.empty() && !blackbox::nulExeIsADevice() ? row.cmdseekWhereNulExeIsAFile
                                                                               : row.cmdseek,
        "{work}", folder.path());
    request.arguments = {"/d", "/c", folder / "../seek.cmd"};
    blackbox::ProcessRun seen;
    std::string answer;
    for (int attempt = 1;; ++attempt) {
      seen = folder.run(request);
      ASSERT_TRUE(seen.trouble.empty()) << seen.trouble;
      const std::string said = withUnixLineEnds(seen.out.empty() ? seen.err : seen.out);
      answer = said.substr(0, said.find('\n'));
      if (seen.out.empty() && answer.rfind("Could Not Find File In path::", 0) == 0) answer = none;
      if (answer == cmdseekExpected ||
          !triedAgain(wine, attempt, seen.out.empty() && answer != none,
                      "cmdseek at the cmd guide's row \"" + std::string(row.title) + "\", which under Wine wrote " +
                          "nothing to its standard output (status " + std::to_string(seen.status) +
                          ") where the row expects " + cmdseekExpected))
        break;
    }
    EXPECT_EQ(answer, cmdseekExpected)
        << "cmdseek " << typed << " at the row's prompt\nstatus " << seen.status << "\nstandard output:\n"
        << seen.out << "standard error:\n"
        << seen.err;
  }
}

}  // namespace
}  // namespace system_checks
