// Device names as command names and as files. Windows before 11 reads "nul.exe" in any folder
// as the null device; Windows 11 reads only "nul" itself so, and a file named nul.exe (made
// through "\\?\") is a file like any other. Rather than guess which system it runs on, the test
// asks this one how it reads each candidate (GetFullPathNameW) and whether its file search
// finds it; cmdseek's answer must be the first candidate so found, whatever the folder
// holds. It also says which reading it met, for the guide to cmd.exe.
#include <gtest/gtest.h>
#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

#include "system_checks.h"
#include "wide_text.h"

namespace system_checks {
namespace {

std::wstring fullPath(const std::string& path) { return support::fullPathOf(support::wideFromUtf8(path)); }

// The wide search on the candidate's text as it is, as cmdseek's narrow one asks it.
bool theSearchFinds(const std::string& path) {
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(support::wideFromUtf8(path).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

// The pieces of a list between its ";" (the lists of the lookups here have no empty piece).
std::vector<std::string> pieces(const std::string& list) {
  std::vector<std::string> result;
  for (std::size_t start = 0, end; start <= list.size(); start = end + 1) {
    end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    result.push_back(list.substr(start, end - start));
  }
  return result;
}

// A file whose name Windows may read as a device, made where the name is taken as it is.
void createVerbatim(const std::string& path) {
  const HANDLE file = CreateFileW((L"\\\\?\\" + support::wideFromUtf8(path)).c_str(), GENERIC_WRITE, 0,
                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot make " << path << ": error " << GetLastError();
  CloseHandle(file);
}

void deleteVerbatim(const std::string& path) {
  DeleteFileW((L"\\\\?\\" + support::wideFromUtf8(path)).c_str());
}

TEST(DeviceNamesTest, AnswerIsTheFirstCandidateTheSystemFinds) {
  const Folder folder("devices");
  folder.directory("A");
  folder.directory("B");
  createVerbatim(folder / "B/nul.exe");
  createVerbatim(folder / "B/nul");
  std::cout << "this system reads A\\nul.exe as " << support::utf8FromWide(fullPath(folder / "A/nul.exe"))
            << ", A\\nul as " << support::utf8FromWide(fullPath(folder / "A/nul"))
            << "; its file search finds .\\nul.exe: " << (theSearchFinds(folder / "nul.exe") ? "yes" : "no")
            << ", B\\nul.exe: " << (theSearchFinds(folder / "B/nul.exe") ? "yes" : "no") << "\n";

  struct Lookup {
    std::string name, path, pathext;
  };
  for (const Lookup& c :
       {Lookup{"nul", "A", ".exe"}, Lookup{"nul", "A;B", ".exe"}, Lookup{"nul.exe", "B", ".exe"},
        Lookup{"NUL", "B", ".EXE"}, Lookup{"nul", "B", ".txt;.exe"}, Lookup{"nul.", "B", ".exe"},
        Lookup{"con", "A", ".exe"}}) {
    SCOPED_TRACE(c.name + " with path " + c.path + " and pathext " + c.pathext);
    std::vector<std::string> folders{"."};
    for (const std::string& entry : pieces(c.path)) folders.push_back(entry);
    const std::vector<std::string> extensions =
        c.name.find('.') == std::string::npos ? pieces(c.pathext) : std::vector<std::string>{""};
    std::string expected;
    for (const std::string& extension : extensions) {
      for (const std::string& entry : folders) {
        const std::string candidate = entry + "\\" + c.name + extension;
        if (expected.empty() && theSearchFinds(folder / candidate)) expected = candidate + "\r\n";
      }
    }

    blackbox::ProcessRequest request;
    request.program = programs().cmdseek;
    request.arguments = {c.name};
    request.environment = {"path=" + c.path, "pathext=" + c.pathext};
    const blackbox::ProcessRun run = folder.run(request);
    ASSERT_EQ(run.trouble, "");
    if (!expected.empty()) {
      EXPECT_EQ(run.out, expected);
      EXPECT_EQ(run.status, 0);
    } else {
      EXPECT_EQ(run.err, "Could Not Find File In path:: " + c.name + "\r\n");
      EXPECT_EQ(run.status, 0xFFFFFFFFLL);
    }
  }
  deleteVerbatim(folder / "B/nul.exe");
  deleteVerbatim(folder / "B/nul");
}

}  // namespace
}  // namespace system_checks
