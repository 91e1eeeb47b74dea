#include <windows.h>

#include "candidate_probe.h"

namespace cmdseek {

bool candidateExists(const std::string& candidate) {
  WIN32_FIND_DATAA found{};
  const HANDLE search = FindFirstFileA(candidate.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

}  // namespace cmdseek
