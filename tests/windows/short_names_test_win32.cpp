// A file whose 8.3 short name passes the 13 bytes that the narrow search's record holds for it
// once written in UTF-8 (CJK characters, or any beyond ASCII that the volume takes in a short
// name): found by its short name, by a pattern and by its long name. The short name is set as
// `fsutil file setshortname` sets it, which needs the restore privilege. Only some volumes take
// such a short name: FAT, whose short names are in the OEM code page, and NTFS where
// NtfsAllowExtendedCharacterIn8dot3Name is set (it is not by default); an ASCII short name is
// at most 12 bytes, which the record always holds. Where the volume refuses them all, the test
// is skipped with every refusal. Wine has no short names of this kind.
#include <gtest/gtest.h>
#include <windows.h>

#include <iostream>
#include <string>

#include "fixture_files.h"
#include "system_checks.h"
#include "under_wine.h"
#include "wide_text.h"

namespace system_checks {
namespace {

bool enableRestorePrivilege() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  const bool enabled =
      LookupPrivilegeValueW(nullptr, L"SeRestorePrivilege", &privileges.Privileges[0].Luid) &&
      AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
      GetLastError() == ERROR_SUCCESS;
  CloseHandle(token);
  return enabled;
}

// Sets the short name; the error when the volume or the user does not take it.
DWORD setShortName(const std::string& path, const std::string& shortName) {
  const HANDLE file = CreateFileW(support::wideFromUtf8(path).c_str(), GENERIC_ALL, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  const DWORD error =
      SetFileShortNameW(file, support::wideFromUtf8(shortName).c_str()) ? ERROR_SUCCESS : GetLastError();
  CloseHandle(file);
  return error;
}

// Whether the volume gave the file a short name of its own: one that makes none (8.3 names
// turned off on NTFS, ReFS, exFAT) gives back the long name.
bool volumeMadeAShortName(const std::string& path, const std::string& longName) {
  const std::wstring wide = support::wideFromUtf8(path);
  std::wstring shortPath(32768, L'\0');
  const DWORD length =
      GetShortPathNameW(wide.c_str(), shortPath.data(), static_cast<DWORD>(shortPath.size()));
  if (length == 0 || length >= shortPath.size()) return true;  // unknown: let the refusals speak
  shortPath.resize(length);
  const std::wstring wideLong = support::wideFromUtf8(longName);
  return shortPath.size() < wideLong.size() ||
         shortPath.compare(shortPath.size() - wideLong.size(), wideLong.size(), wideLong) != 0;
}

// The refusals of a volume that will not take the short name: not valid for it, or a file system
// without short names.
bool volumeRefusal(DWORD error) {
  return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION;
}

TEST(ShortNamesTest, ShortNameTooLongForTheNarrowRecordIsFound) {
  if (support::underWine()) GTEST_SKIP() << "for Windows itself: Wine has no SetFileShortNameW";
  ASSERT_TRUE(enableRestorePrivilege()) << "the restore privilege is needed to set a short name";
  const Folder folder("short-names");
  const std::string longName =
      "\xe4\xb8\xad\xe6\x96\x87"
      "ABCDEFGH.exe";  // two CJK ideographs, then ABCDEFGH.exe
  folder.file("A/" + longName);
  // CJK where the volume takes it in a short name; else letters of the OEM code page that
  // UTF-8 writes in two bytes each (E with an acute accent).
  std::string accented;
  for (int i = 0; i < 6; ++i) accented += "\xc3\x89";
  accented += "~1";
  const bool madeOne = volumeMadeAShortName(folder / ("A/" + longName), longName);
  std::string shortBase;
  std::string refusals;
  bool onlyVolumeRefusals = true;
  for (const std::string& tried : {std::string("\xe4\xb8\xad\xe6\x96\x87XY~1"), accented}) {
    const DWORD error = setShortName(folder / ("A/" + longName), tried + ".EXE");
    if (error == ERROR_SUCCESS) {
      shortBase = tried;
      break;
    }
    refusals += " " + tried + ".EXE: error " + std::to_string(error) + ";";
    if (!volumeRefusal(error)) onlyVolumeRefusals = false;
  }
  if (shortBase.empty()) {
    if (!madeOne)
      GTEST_SKIP() << "this volume makes no 8.3 short names (GetShortPathNameW gives back the long name), "
                      "and takes none set by hand; refused:"
                   << refusals;
    // A volume that takes no short name beyond ASCII says the name is not valid for it; any
    // other refusal is a fault of the test or of its rights.
    ASSERT_TRUE(onlyVolumeRefusals) << "no short name was taken:" << refusals;
    GTEST_SKIP() << "this volume takes no short name beyond ASCII, and an ASCII one (at most 12 bytes) "
                    "always fits the narrow record; refused:"
                 << refusals;
  }
  std::cout << "short name " << shortBase << ".EXE (" << shortBase.size() + 4 << " bytes in UTF-8)"
            << (refusals.empty() ? "" : "; refused:" + refusals) << "\n";

  struct Lookup {
    std::string name, answer;
  };
  const std::string pattern = shortBase.substr(0, shortBase.size() - 1) + "?";
  for (const Lookup& c :
       {Lookup{shortBase, "A\\" + shortBase + ".EXE"}, Lookup{pattern, "A\\" + pattern + ".EXE"},
        Lookup{longName.substr(0, longName.size() - 4),
               "A\\" + longName.substr(0, longName.size() - 4) + ".EXE"}}) {
    SCOPED_TRACE(c.name);
    blackbox::ProcessRequest request;
    request.program = programs().cmdseek;
    request.arguments = {c.name};
    request.environment = {"path=A", "pathext=.EXE"};
    const blackbox::ProcessRun run = folder.run(request);
    ASSERT_EQ(run.trouble, "");
    EXPECT_EQ(run.out, c.answer + "\r\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
}

}  // namespace
}  // namespace system_checks
