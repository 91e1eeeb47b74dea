// A command line as programs other than cmd may write it, with the first argument glued to the
// quoted program name ("C:\x\cmdseek.exe"tool). Where that first word ends is the C runtime's
// rule, and msvcrt.dll and the Universal C Runtime differ on it: cmdseek must read such a line
// as the runtime it is linked with splits it, both for the name it looks up and for its check
// that the name survived the code page. The echo program, linked with the same runtime, says
// how that runtime split the line; cmdseek given those arguments the ordinary way must then
// answer exactly as it does for the glued line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_check_win32.h"
#include "system_checks.h"
#include "under_wine.h"

namespace system_checks {
namespace {

std::string inQuotes(const std::string& program) { return "\"" + program + "\""; }

std::vector<std::string> splitByTheRuntime(const Folder& folder, const std::string& afterTheName) {
  blackbox::ProcessRequest echo;
  echo.program = programs().argvEcho;
  echo.exactCommandLine = inQuotes(echo.program) + afterTheName;
  const blackbox::ProcessRun run = folder.run(echo);
  EXPECT_EQ(run.trouble, "");
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> arguments;
  for (std::size_t start = 0, end; (end = run.out.find('\0', start)) != std::string::npos; start = end + 1)
    arguments.push_back(run.out.substr(start, end - start));
  return arguments;
}

struct Glued {
  const char* afterTheName;
  bool withoutManifest;
  bool refused = false;  // the system code page (1252) lacks a character of it
};

const std::string refusal =
    "cmdseek: the command name holds characters that the system code page cannot represent\r\n";

TEST(GluedCommandLineTest, ReadAsTheLinkedRuntimeSplitsIt) {
  const Folder folder("glued");
  for (const char* file : {"A/tool.exe", "A/x.exe", "A/tool x.exe", "A/my tool.exe", "A/caf\xc3\xa9.exe"})
    folder.file(file);
  const std::vector<std::string> environment{"path=A", "pathext=.exe"};
  for (const Glued& c :
       {Glued{"tool", false}, Glued{"tool x", false}, Glued{"\"my tool\"", false}, Glued{" tool", false},
        Glued{"/?", false}, Glued{"caf\xc3\xa9", true},
        // 1252 lacks it: the name is refused wherever the runtime puts it in an argument.
        Glued{"tool\xf0\x9f\x98\x80", true, true}, Glued{"tool \xf0\x9f\x98\x80", true, true}}) {
    const std::string program = c.withoutManifest ? programs().withoutManifest : programs().cmdseek;
    const std::vector<std::string> arguments = splitByTheRuntime(folder, c.afterTheName);
    std::string shown;
    for (const std::string& argument : arguments) shown += " [" + argument + "]";
    SCOPED_TRACE(std::string(c.withoutManifest ? "without the manifest: " : "") + inQuotes("cmdseek.exe") +
                 c.afterTheName + " split as" + shown);

    blackbox::ProcessRequest plain;
    plain.program = program;
    plain.arguments = arguments;
    plain.environment = environment;
    blackbox::ProcessRequest glued = plain;
    glued.arguments.clear();
    glued.exactCommandLine = inQuotes(program) + c.afterTheName;
    const blackbox::ProcessRun expected = folder.run(plain);
    const blackbox::ProcessRun run = folder.run(glued);
    ASSERT_EQ(expected.trouble, "");
    ASSERT_EQ(run.trouble, "");
    EXPECT_EQ(run.out, expected.out);
    EXPECT_EQ(run.err, expected.err);
    EXPECT_EQ(run.status, expected.status);
    // And by itself: a name the code page lacks is refused wherever the runtime put it in an
    // argument; where it made no argument at all (Wine's msvcrt.dll glues "tool😀" to the
    // program's name), there is only the usage screen.
    if (c.refused) {
      EXPECT_EQ(run.out, "");
      if (arguments.empty()) {
        EXPECT_NE(run.err.find("\tusage : Cmdseek [cmd-name]\r\n"), std::string::npos) << run.err;
      } else {
        EXPECT_EQ(run.err, refusal);
      }
      EXPECT_EQ(run.status, 0xFFFFFFFFu);
    }
  }
}

// The two rules as Windows' own runtimes have them. Wine's msvcrt.dll splits as the Universal
// C Runtime does (measured under Wine 8), which only makes cmdseek check more of the line.
TEST(GluedCommandLineTest, TheLinkedRuntimeEndsTheNameWhereCmdseekExpects) {
  if (support::underWine() && cmdseek::linkedRuntimeProgramNameEnd == cmdseek::ProgramNameEnd::atClosingQuote)
    GTEST_SKIP() << "for Windows itself: Wine's msvcrt.dll ends a quoted program name at the next blank";
  const Folder folder("runtime");
  const bool atQuote = cmdseek::linkedRuntimeProgramNameEnd == cmdseek::ProgramNameEnd::atClosingQuote;
  const std::vector<std::string> glued =
      atQuote ? std::vector<std::string>{"tool"} : std::vector<std::string>{};
  const std::vector<std::string> gluedAndOne =
      atQuote ? std::vector<std::string>{"tool", "x"} : std::vector<std::string>{"x"};
  EXPECT_EQ(splitByTheRuntime(folder, "tool"), glued);
  EXPECT_EQ(splitByTheRuntime(folder, "tool x"), gluedAndOne);
}

}  // namespace
}  // namespace system_checks
