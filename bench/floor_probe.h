/* One existence probe per candidate, the platform's cheapest. */
#ifndef FLOOR_PROBE_H
#define FLOOR_PROBE_H

int floor_probe(const char *candidate);
char **environ_of_process(void);

#endif
