// An answer read through a launcher that hides the window (CREATE_NO_WINDOW, as .NET's
// CreateNoWindow and many CI runners start programs): cmdseek gets a console of its own that
// nobody sees, in the system's OEM code page, and its redirected answer comes in that page, or
// is refused when the page lacks one of its characters.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "fixture_files.h"
#include "system_checks.h"
#include "wide_text.h"

namespace system_checks {
namespace {

// The UTF-8 text in `page`; empty when the page lacks one of its characters.
std::string inCodePage(const std::string& text, UINT page) {
  if (page == CP_UTF8) return text;  // with "Use Unicode UTF-8" set, the OEM page is UTF-8 too
  const std::wstring wide = support::wideFromUtf8(text);
  BOOL lacking = FALSE;
  const int size = WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, &lacking);
  std::string narrow(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), narrow.data(),
                      size, nullptr, &lacking);
  return lacking ? std::string() : narrow;
}

TEST(HiddenWindowLauncherTest, AnswerComesInTheOemCodePage) {
  const UINT oem = GetOEMCP();
  const Folder folder("launcher");
  // Western, CJK and beyond the Basic Multilingual Plane: no OEM page holds all three.
  for (const std::string name : {"Jos\xc3\xa9", "\xe4\xb8\xad\xe6\x96\x87", "tool\xf0\x9f\x98\x80"}) {
    SCOPED_TRACE(name + " in the OEM code page " + std::to_string(oem));
    folder.file(name + "/tool.exe");
    blackbox::ProcessRequest request;
    request.program = programs().cmdseek;
    request.arguments = {"tool"};
    request.environment = {"path=" + name, "pathext=.exe"};
    request.out = blackbox::Stdout::Pipe;
    request.hiddenConsole = true;
    const blackbox::ProcessRun run = folder.run(request);
    ASSERT_EQ(run.trouble, "");
    const std::string answer = inCodePage(name + "\\tool.exe\r\n", oem);
    if (!answer.empty()) {
      EXPECT_EQ(run.out, answer);
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.status, 0);
    } else {
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "cmdseek: the answer holds characters that the console's code page " +
                             std::to_string(oem) + " cannot represent; chcp 65001 lets them through\r\n");
      EXPECT_EQ(run.status, 0xFFFFFFFFLL);
    }
    blackbox::removeTree(folder / name);
  }
}

}  // namespace
}  // namespace system_checks
