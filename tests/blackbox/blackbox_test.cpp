// Runs the built cmdseek once for each case of the table, in a folder of the case's own and
// with an environment built from nothing, and checks both streams byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>

#include "case_table.h"
#include "fixture_files.h"
#include "run_process.h"

namespace fs = std::filesystem;

namespace blackbox {
namespace {

// The clock stamp sets apart runs that start at different times, and the counter sets apart calls
// within one process even when the clock has not moved between them.
std::string uniqueRoot(const std::string& caseName) {
  static std::atomic<int> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  return temporaryRoot() + "/cmdseek-blackbox-" + std::to_string(stamp) + "-" + std::to_string(counter++) +
         "-" + caseName;
}

// Entries are made in table order. Only an entry's own path is put under `work`; a link's target
// is handed on as the table gives it, so a relative target stays relative.
void makeFixture(const std::string& work, const std::vector<FixtureEntry>& fixture) {
  for (const FixtureEntry& entry : fixture) {
    const std::string path = work + "/" + entry.path;
    switch (entry.kind) {
      case FixtureEntry::Kind::File:
        createFile(path);
        break;
      case FixtureEntry::Kind::Directory:
        createDirectories(path);
        break;
      case FixtureEntry::Kind::Link:
        createLink(path, entry.target);
        break;
    }
  }
}

// `text` with every {work} of the table made the working folder, as the platform writes it.
std::string withWorkFolder(std::string text, const std::string& work) {
  std::string written = work;
  if (hostPlatform() == Platform::Windows) std::replace(written.begin(), written.end(), '/', '\\');
  // Each search resumes behind the folder just inserted, so inserted text is never scanned again.
  for (auto at = text.find(workFolderMarker); at != std::string::npos;
       at = text.find(workFolderMarker, at + written.size()))
    text.replace(at, workFolderMarker.size(), written);
  return text;
}

// Owns its copy of the case, because TestBody replaces the markers in it in place. The registered
// factory builds a new object from the untouched case, so a repeated test starts with its markers
// intact.
class CaseTest : public testing::Test {
 public:
  CaseTest(std::string program, std::vector<std::string> wrapper, Case c)
      : program_(std::move(program)), wrapper_(std::move(wrapper)), case_(std::move(c)) {}

  void TestBody() override {
    // GTEST_SKIP returns from the body, so a skipped case leaves nothing on disk.
    if (!case_.notUnderWine.empty() && underWine())
      GTEST_SKIP() << "for Windows itself: " << case_.notUnderWine;
    const std::string root = uniqueRoot(case_.name);
    const std::string work = root + "/work";
    // Beside the working folder rather than in it, so the program's search of its current folder
    // does not meet the capture files.
    const std::string capture = root + "/capture";
    createDirectories(work);
    createDirectories(capture);
    makeFixture(work, case_.fixture);
    // The folder's name is new for each run, so the markers can be replaced only here. Inputs and
    // expected text get the same folder, which lets them agree.
    for (std::string* text : {&case_.expectedOut, &case_.expectedErr}) *text = withWorkFolder(*text, work);
    for (std::vector<std::string>* texts : {&case_.arguments, &case_.environment}) {
      for (std::string& text : *texts) text = withWorkFolder(text, work);
    }

    // With a wrapper (a checker such as valgrind), the wrapper is started and the program
    // comes first among its arguments.
    std::string started = program_;
    std::vector<std::string> arguments = case_.arguments;
    if (!wrapper_.empty()) {
      started = wrapper_.front();
      // Both insertions go to the front, so the program must go in first: wrapper {"valgrind",
      // "-q"} and case argument "a" start valgrind with "-q", the program, "a".
      arguments.insert(arguments.begin(), program_);
      arguments.insert(arguments.begin(), wrapper_.begin() + 1, wrapper_.end());
    }
    const ProcessRun run = runProcess(
        {started, arguments, case_.environment, work, capture, case_.out, case_.consoleCodePage, "", false});
    // Comes before the checks because a failed ASSERT_EQ leaves the body at once; the output is
    // already held in `run`.
    removeTree(root);

    ASSERT_EQ(run.trouble, "");
    EXPECT_EQ(run.out, case_.expectedOut) << "standard output";
    EXPECT_EQ(run.err, case_.expectedErr) << "standard error";
    EXPECT_EQ(run.signal, case_.expectedSignal) << "the signal that ended it";
    // A case that expects a signal has no exit status to compare.
    if (case_.expectedSignal.empty()) {
      EXPECT_EQ(run.status, reportedStatus(case_.expectedStatus)) << "exit status";
    }
  }

 private:
  std::string program_;
  std::vector<std::string> wrapper_;
  Case case_;
};

}  // namespace
}  // namespace blackbox

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const std::vector<std::string> arguments = blackbox::programArguments(argc, argv);
  if (arguments.size() < 3) {
    std::cerr << "usage: " << argv[0] << " PROGRAM CASE-TABLE [WRAPPER [WRAPPER-ARGUMENT...]]\n";
    return 2;
  }
  // Each case runs in a folder of its own, where a relative program path would no longer lead to
  // the same file.
  const std::string program = fs::absolute(fs::u8path(arguments[1])).u8string();
  const std::string& table = arguments[2];
  const std::vector<std::string> wrapper(arguments.begin() + 3, arguments.end());
  std::vector<blackbox::Case> cases;
  try {
    cases = blackbox::loadCaseTable(table, blackbox::hostPlatform(), blackbox::nulExeIsADevice(),
                                    blackbox::wineMajorVersion());
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 2;
  }
  // A table that gives this platform nothing to run is broken, not passed.
  if (cases.empty()) {
    std::cerr << table << ": no case for this platform\n";
    return 2;
  }
  for (const blackbox::Case& c : cases) {
    // The table's path and the case's line are registered as the test's location, so a failure
    // points at the table. The lambda captures copies, and its explicit return type gives all
    // cases the same fixture class, which GoogleTest requires within one suite.
    testing::RegisterTest(
        "Blackbox", c.name.c_str(), nullptr, nullptr, table.c_str(), c.line,
        [program, wrapper, c]() -> testing::Test* { return new blackbox::CaseTest(program, wrapper, c); });
  }
  return RUN_ALL_TESTS();
}
