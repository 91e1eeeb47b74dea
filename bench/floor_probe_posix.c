/*
 * Turns the backslashes that join a candidate into slashes, then asks lstat, so a dangling
 * symbolic link still counts as present.
 */
#define _GNU_SOURCE
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "floor_probe.h"

int floor_probe(const char *candidate) {
  static char path[65536];
  struct stat status;
  size_t i;
  for (i = 0; candidate[i]; ++i) path[i] = candidate[i] == '\\' ? '/' : candidate[i];
  path[i] = '\0';
  return lstat(path, &status) == 0;
}

char **environ_of_process(void) { return environ; }
