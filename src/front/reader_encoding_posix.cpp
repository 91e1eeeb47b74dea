#include "reader_encoding.h"

namespace cmdseek {

// File names and output are bytes here: the reader gets them as they are.
std::string bytesForReader(std::FILE*, std::string_view text) { return std::string(text); }

std::optional<unsigned> readerCodePageLacking(std::FILE*, std::string_view) { return std::nullopt; }

}  // namespace cmdseek
