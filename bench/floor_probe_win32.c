/*
 * Opens a search for the candidate and closes it at once; whether it opened is the answer.
 */
#include <stdlib.h>
#include <windows.h>

#include "floor_probe.h"

int floor_probe(const char *candidate) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(candidate, &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  FindClose(search);
  return 1;
}

char **environ_of_process(void) { return _environ; }
