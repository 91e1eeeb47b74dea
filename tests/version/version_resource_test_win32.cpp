// The file properties Windows shows for cmdseek.exe, read back as Explorer reads them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "wide_text.h"

namespace {

// Stays empty until main sets it, which must come before RUN_ALL_TESTS because SetUp opens this
// path for each test.
std::wstring program;  // cmdseek.exe, from the command line

class VersionResourceTest : public testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests query data_ without
  // checking that it was loaded.
  void SetUp() override {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version resource in " << support::utf8FromWide(program);
    data_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, data_.data()));
  }

  // Looks in this one language and code page block only; an absent or empty string gives
  // "(missing)", which then shows up in the failed comparison.
  std::string text(const std::string& name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring key = L"\\StringFileInfo\\040904B0\\" + support::wideFromUtf8(name);
    if (!VerQueryValueW(data_.data(), key.c_str(), &value, &length) || length == 0) return "(missing)";
    return support::utf8FromWide(static_cast<const wchar_t*>(value));
  }

  // VerQueryValueW returns pointers into this buffer, so it must stay unchanged while they are in
  // use.
  std::vector<char> data_;
};

TEST_F(VersionResourceTest, CarriesTheProjectVersion) {
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(data_.data(), L"\\", &value, &length));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  // Each DWORD packs two numbers, high word first: MS 0x00010002 with LS 0x00030004 gives "1.2.3",
  // the fourth number being left out.
  const std::string numeric = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                              std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                              std::to_string(HIWORD(fixed->dwFileVersionLS));
  EXPECT_EQ(numeric, CMDSEEK_EXPECTED_VERSION);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(text("FileVersion"), CMDSEEK_EXPECTED_VERSION);
  EXPECT_EQ(text("ProductVersion"), CMDSEEK_EXPECTED_VERSION);
}

TEST_F(VersionResourceTest, NamesTheProductAndItsLicence) {
  EXPECT_EQ(text("ProductName"), "cmdseek");
  EXPECT_EQ(text("OriginalFilename"), "cmdseek.exe");
  EXPECT_EQ(text("LegalCopyright"), CMDSEEK_EXPECTED_COPYRIGHT);
  EXPECT_EQ(text("FileDescription"), CMDSEEK_EXPECTED_DESCRIPTION);
}

// The publisher the installer and the winget manifest name, so that Properties and Installed
// apps agree.
TEST_F(VersionResourceTest, NamesItsPublisher) { EXPECT_EQ(text("CompanyName"), CMDSEEK_EXPECTED_PUBLISHER); }

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  program = support::cmdseekArgument(argv[0]);
  // Without a program no test runs, and 2 differs from the 1 that failed tests return.
  if (program.empty()) return 2;
  return RUN_ALL_TESTS();
}
