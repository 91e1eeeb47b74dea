/*
 * Checks how search lists are built from an environment: splitting a value at semicolons, finding
 * a variable by name, and loading the directories and extensions from path and pathext. The
 * loaders get a made-up environment, so the real one has no influence. Lists are only appended to,
 * and a variable that is set but empty differs from one that is not set.
 */
#include "search_lists.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lookup.h"

namespace cmdseek {
namespace {

using Strings = std::vector<std::string>;

// Owns the strings of a made-up environment and hands out the null-terminated view of it.
class FakeEnvironment {
 public:
  // The pointers are taken from entries_ after the move, since they must point into the strings
  // this object keeps. Changing entries_ later, or copying the object, would leave pointers to
  // strings it does not own.
  explicit FakeEnvironment(Strings entries) : entries_(std::move(entries)) {
    for (const std::string& entry : entries_) pointers_.push_back(entry.c_str());
    // Ends the array. With no entries this is the only element, which differs from the null
    // environment tested further down.
    pointers_.push_back(nullptr);
  }
  // Valid only while this object lives.
  Environment get() const { return pointers_.data(); }

 private:
  Strings entries_;
  std::vector<const char*> pointers_;
};

struct SplitCase {
  std::string value;
  Strings pieces;
};

class SplitListTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitListTest, GivesTheNonEmptyPiecesInOrder) {
  // Starts with an entry to prove that splitList appends and does not clear the list.
  SearchList list{"kept"};
  splitList(GetParam().value, list);
  Strings expected{"kept"};
  expected.insert(expected.end(), GetParam().pieces.begin(), GetParam().pieces.end());
  EXPECT_EQ(list, expected);
}

// Quotes do not protect a semicolon, and spaces stay. The explicit length 5 keeps the null byte
// inside the value, so the pieces are three bytes and "c".
INSTANTIATE_TEST_SUITE_P(Values, SplitListTest,
                         testing::Values(SplitCase{"C:\\A;;C:\\B;", {"C:\\A", "C:\\B"}}, SplitCase{"", {}},
                                         SplitCase{";;;", {}}, SplitCase{";a", {"a"}}, SplitCase{"a", {"a"}},
                                         SplitCase{"C:\\A\\", {"C:\\A\\"}},
                                         SplitCase{" \"C:\\x;y\" ", {" \"C:\\x", "y\" "}},
                                         SplitCase{"\x80\xff;;\x01 ;", {"\x80\xff", "\x01 "}},
                                         SplitCase{std::string("a\0b;c", 5), {std::string("a\0b", 3), "c"}}));

struct FindCase {
  Strings environment;
  // nullopt means not found; an empty string means found with an empty value.
  std::optional<std::string> value;
};

class FindVariableTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindVariableTest, TakesTheFirstWholeNameMatchIgnoringCase) {
  const FakeEnvironment environment(GetParam().environment);
  const auto found = findVariable(environment.get(), "path");
  // Fatal, so the value is not read when only one side has one.
  ASSERT_EQ(found.has_value(), GetParam().value.has_value());
  if (found) {
    EXPECT_EQ(std::string(*found), *GetParam().value);
  }
}

// The name ends at the first "=", so "PATH=a=b;c" gives "a=b;c". An entry without "=" is passed
// over, and case is ignored for ASCII letters only.
INSTANTIATE_TEST_SUITE_P(Values, FindVariableTest,
                         testing::Values(FindCase{{}, std::nullopt}, FindCase{{"path=x"}, "x"},
                                         FindCase{{"PATH=x"}, "x"}, FindCase{{"Path=x"}, "x"},
                                         FindCase{{"pAtH=x"}, "x"}, FindCase{{"PATHEXT=.e", "Path=y"}, "y"},
                                         FindCase{{"PATHEXT=.e"}, std::nullopt},
                                         FindCase{{"PAT=z", "XPATH=z", "path =z"}, std::nullopt},
                                         FindCase{{"path", "PATH=z"}, "z"}, FindCase{{"path"}, std::nullopt},
                                         FindCase{{"path="}, ""}, FindCase{{"PATH=a", "path=b"}, "a"},
                                         FindCase{{"PATH=a=b;c"}, "a=b;c"},
                                         FindCase{{"=C:=C:\\", "=path", "path=q"}, "q"},
                                         FindCase{{"P\xC1TH=1", "path\xFF=2"}, std::nullopt}));

TEST(FindVariableTest, NoEnvironmentAtAllHasNoVariable) { EXPECT_FALSE(findVariable(nullptr, "path")); }

TEST(LoadSearchDirectoriesTest, StartsWithTheCurrentDirectory) {
  const std::vector<std::pair<std::string, Strings>> cases = {
      {"C:\\A;;C:\\B;", {".", "C:\\A", "C:\\B"}},
      {"", {"."}},
      {";;;", {"."}},
      {"C:\\A\\;C:\\A\\", {".", "C:\\A\\", "C:\\A\\"}},
  };
  for (const auto& [value, expected] : cases) {
    // PATHEXT stands first, so a match on the mere beginning of a name would pick the wrong entry.
    const FakeEnvironment environment({"PATHEXT=.x", "Path=" + value});
    SearchList list;
    loadSearchDirectories(list, environment.get());
    EXPECT_EQ(list, expected) << "path=" << value;
  }
}

// "paths" is a near miss. The failure must come before anything is appended, "." included.
TEST(LoadSearchDirectoriesTest, MissingPathFailsAndAppendsNothing) {
  const FakeEnvironment environment({"PATHEXT=.exe", "paths=C:\\A"});
  SearchList list{"kept"};
  try {
    loadSearchDirectories(list, environment.get());
    FAIL() << "no failure raised";
  } catch (const LookupFailure& failure) {
    EXPECT_STREQ(failure.what(), "path is null");
  }
  EXPECT_EQ(list, Strings{"kept"});
}

TEST(LoadSearchExtensionsTest, TakesPathextVerbatimOrTheDefaults) {
  const std::vector<std::pair<std::optional<std::string>, Strings>> cases = {
      {std::nullopt, {".exe", ".bat", ".cmd", ".com", ".dll"}},
      {".COM;.EXE", {".COM", ".EXE"}},
      {"", {}},
      {";", {}},
      {"exe;;.B", {"exe", ".B"}},
  };
  for (const auto& [value, expected] : cases) {
    Strings entries{"path=C:\\A"};
    // Added only when the case has a value: the defaults replace a missing variable, while an
    // empty one gives an empty list.
    if (value) entries.push_back("PathExt=" + *value);
    const FakeEnvironment environment(entries);
    SearchList list;
    loadSearchExtensions(list, environment.get());
    EXPECT_EQ(list, expected) << "pathext=" << value.value_or("(not set)");
  }
}

}  // namespace
}  // namespace cmdseek
