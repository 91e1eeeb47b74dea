// Calls that MSVC stops on (C4996, an error under /W4 /WX), one of each family of its
// deprecations, which the MinGW-w64 build must stop on too: the tests build each alone (one
// CMDSEEK_CALL_ macro), never link it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

int deprecatedCall() {
#if defined(CMDSEEK_CALL_GETENV)
  return std::getenv("PATH") != nullptr ? 0 : 1;
#elif defined(CMDSEEK_CALL_STRCPY)
  char copy[4];
  std::strcpy(copy, "abc");
  return copy[0];
#elif defined(CMDSEEK_CALL_SPRINTF)
  char text[16];
  return std::sprintf(text, "%d", 42);
#elif defined(CMDSEEK_CALL_LOCALTIME)
  const std::time_t now = std::time(nullptr);
  return std::localtime(&now) != nullptr ? 0 : 1;
#elif defined(CMDSEEK_CALL_STRDUP)
  char* copy = strdup("abc");
  const int first = copy[0];
  std::free(copy);
  return first;
#else
#error "one CMDSEEK_CALL_ macro names the call to make"
#endif
}
