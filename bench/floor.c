/* The least any lookup must do: read path and pathext, split them, make one probe per
 * candidate in the same order, and print the first hit. The yardstick of the benchmark. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "floor_probe.h"

/* Counts the terminating NUL. The POSIX probe copies a candidate into a buffer of the same size,
   so raising this means raising that one too. */
#define MAX_CANDIDATE 65536

/* Folds only `entry` to lower case, so `name` must be passed in lower case already. The length
   test comes first and keeps `name[i]` in range. */
static int same_name(const char *entry, size_t length, const char *name) {
  size_t i;
  if (strlen(name) != length) return 0;
  for (i = 0; i < length; ++i) {
    char c = entry[i];
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    if (c != name[i]) return 0;
  }
  return 1;
}

/* The first match wins, and the result points into the environment itself, which is why main
   copies a value before split writes into it. */
static const char *find_variable(char **environment, const char *name) {
  for (; *environment; ++environment) {
    const char *equals = strchr(*environment, '=');
    if (equals && same_name(*environment, (size_t)(equals - *environment), name)) return equals + 1;
  }
  return NULL;
}

/* Splits `value` in place at ';' into `pieces`; returns how many. */
static size_t split(char *value, char **pieces, size_t capacity) {
  /* Empty pieces are dropped: ";;a;;b;" gives "a" and "b". The pieces point into `value`, so it
     must outlive them. */
  size_t count = 0;
  char *p = value;
  while (*p && count < capacity) {
    char *end;
    while (*p == ';') ++p;
    if (!*p) break;
    end = strchr(p, ';');
    pieces[count++] = p;
    /* Without a further ';' the piece already ends at the string's own NUL. */
    if (!end) break;
    *end = '\0';
    p = end + 1;
  }
  return count;
}

static char candidate[MAX_CANDIDATE];

static int try_directories(char **directories, size_t count, const char *name, const char *extension) {
  size_t i;
  const size_t name_length = strlen(name), extension_length = strlen(extension);
  for (i = 0; i < count; ++i) {
    const size_t directory_length = strlen(directories[i]);
    /* Leaves room for the NUL: the joined length may be at most 65535. A longer candidate is
       passed over without a probe. */
    if (directory_length + 1 + name_length + extension_length >= MAX_CANDIDATE) continue;
    memcpy(candidate, directories[i], directory_length);
    candidate[directory_length] = '\\';
    memcpy(candidate + directory_length + 1, name, name_length);
    /* The extra byte copies the extension's NUL, which ends the candidate even when the extension
       is "". */
    memcpy(candidate + directory_length + 1 + name_length, extension, extension_length + 1);
    if (floor_probe(candidate)) {
      puts(candidate);
      return 1;
    }
  }
  return 0;
}

int main(int argc, char **argv) {
  static const char *defaults = ".exe;.bat;.cmd;.com;.dll";
  const char *path, *pathext;
  char *path_copy, *pathext_copy;
  char **directories, **extensions;
  size_t directory_count, extension_count, i;
  if (argc < 2) return 2;
  path = find_variable(environ_of_process(), "path");
  if (!path) {
    fputs("path is null\n", stderr);
    return -1;
  }
  pathext = find_variable(environ_of_process(), "pathext");
  /* The defaults stand in only for an unset pathext. One that is set but empty yields no
     extensions, so a name without a dot is then a miss. */
  if (!pathext) pathext = defaults;
  path_copy = strdup(path);
  pathext_copy = strdup(pathext);
  /* Pieces need a ';' between them, so a value of length n holds at most n / 2 + 1: "a;b;c" has
     length 5 and 3 pieces. The one slot more is for ".". */
  directories = malloc(sizeof(char *) * (strlen(path) / 2 + 2));
  extensions = malloc(sizeof(char *) * (strlen(pathext) / 2 + 2));
  if (!path_copy || !pathext_copy || !directories || !extensions) return 1;
  directories[0] = ".";
  directory_count = 1 + split(path_copy, directories + 1, strlen(path) / 2 + 1);
  extension_count = split(pathext_copy, extensions, strlen(pathext) / 2 + 1);
  if (strchr(argv[1], '.')) {
    if (try_directories(directories, directory_count, argv[1], "")) return 0;
  } else {
    /* Extension outside, directory inside: ".exe" is tried in all directories before ".bat" is
       tried in the first. */
    for (i = 0; i < extension_count; ++i) {
      if (try_directories(directories, directory_count, argv[1], extensions[i])) return 0;
    }
  }
  /* A miss is reported as any lookup must report it. */
  fprintf(stderr, "Could Not Find File In path:: %s\n", argv[1]);
  return -1;
}
