#include "console_chunks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace cmdseek {
namespace {

// Records what each console write was handed, and takes `accept` units of each at most.
struct RecordingConsole {
  std::vector<std::wstring> writes;
  std::size_t accept = SIZE_MAX;
  std::size_t operator()(const wchar_t* units, std::size_t count) {
    writes.emplace_back(units, count);
    return std::min(count, accept);
  }
};

const std::wstring kEmoji = L"\xD83D\xDE00";  // U+1F600 as UTF-16

TEST(ConsoleChunksTest, APairAcrossTheLimitGoesWhole) {
  const std::wstring line = std::wstring(consoleChunkUnits - 1, L'a') + kEmoji + L"\r\n";
  RecordingConsole console;
  ASSERT_TRUE(writeInChunks(line, console));
  ASSERT_EQ(console.writes.size(), 2u);
  EXPECT_EQ(console.writes[0], std::wstring(consoleChunkUnits - 1, L'a'));
  EXPECT_EQ(console.writes[1], kEmoji + L"\r\n");
}

TEST(ConsoleChunksTest, EveryHighSurrogateStaysWithItsPair) {
  // The first and the last unit of the high-surrogate range, and a low one, which may end a write.
  for (const wchar_t high : {L'\xD800', L'\xDBFF'}) {
    const std::wstring line = std::wstring(3, L'a') + high + L'\xDC00' + L'\xDFFF' + L"b";
    RecordingConsole console;
    ASSERT_TRUE(writeInChunks(line, console, 4));
    ASSERT_EQ(console.writes.size(), 2u) << int(high);
    EXPECT_EQ(console.writes[0], std::wstring(3, L'a'));
    EXPECT_EQ(console.writes[1], line.substr(3));
  }
}

TEST(ConsoleChunksTest, EveryUnitIsWrittenOnceAndInOrder) {
  // Pairs at every offset against a small limit, and a console that takes less than offered.
  std::wstring line;
  for (int i = 0; i < 7; ++i) line += std::wstring(static_cast<std::size_t>(i), L'x') + kEmoji;
  for (const std::size_t accept : {SIZE_MAX, std::size_t{2}}) {
    RecordingConsole console;
    console.accept = accept;
    ASSERT_TRUE(writeInChunks(line, console, 4));
    std::wstring joined;
    for (const std::wstring& write : console.writes) {
      EXPECT_LE(write.size(), 4u);
      EXPECT_FALSE(write.back() >= 0xD800 && write.back() <= 0xDBFF) << "a write ends inside a pair";
      joined += write.substr(0, std::min(write.size(), accept));
    }
    EXPECT_EQ(joined, line);
  }
}

TEST(ConsoleChunksTest, AFailedWriteStops) {
  int calls = 0;
  EXPECT_FALSE(writeInChunks(
      std::wstring(20, L'a'),
      [&calls](const wchar_t*, std::size_t) -> std::size_t {
        ++calls;
        return 0;
      },
      8));
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace cmdseek
