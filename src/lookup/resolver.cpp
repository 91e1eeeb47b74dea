/*
 * Runs the lookup over the process-wide lists, which loadSearchLists must fill first.
 */
#include "resolver.h"

#include "candidate_probe.h"

namespace cmdseek {

std::string resolveCommand(std::string name) {
  return resolveWith(searchDirectories, searchExtensions, std::move(name), candidateExists);
}

}  // namespace cmdseek
