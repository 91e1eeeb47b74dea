// Splitting a console line into the pieces that one console write takes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace cmdseek {

// Older consoles take only so much UTF-16 in one write.
inline constexpr std::size_t consoleChunkUnits = 8192;

// Writes `line` through `write(units, count) -> written units (0 on failure)`, in pieces of
// at most `limit` units that never end between the two halves of a surrogate pair: a console
// shows each half of a split pair as a replacement character. False when a write failed.
template <typename Write>
bool writeInChunks(std::wstring_view line, Write&& write, std::size_t limit = consoleChunkUnits) {
  const auto isHighSurrogate = [](wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
  for (std::size_t done = 0; done < line.size();) {
    std::size_t count = std::min(limit, line.size() - done);
    if (count > 1 && done + count < line.size() && isHighSurrogate(line[done + count - 1])) --count;
    const std::size_t written = write(line.data() + done, count);
    if (written == 0 || written > count) return false;
    done += written;
  }
  return true;
}

}  // namespace cmdseek
