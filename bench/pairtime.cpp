// Times programs against a reference in interleaved rounds and prints, for each, the median
// and the spread of its paired time ratios to the reference.
//   pairtime ROUNDS REFERENCE-PLAN OTHER-PLAN...
// A plan file has one setting a line: "label TEXT", "dir FOLDER", "arg TEXT" (argv[0] first),
// "env NAME=VALUE". Output: one tab-separated line a plan:
//   label  median-microseconds  median-ratio  min-ratio  max-ratio  peak-KiB  status
// (peak-KiB is -1 where the platform does not tell)
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "spawn.h"

namespace {

RunPlan readPlan(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  RunPlan plan;
  std::string line;
  while (std::getline(file, line)) {
    const auto space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    if (key == "label")
      plan.label = value;
    else if (key == "dir")
      plan.directory = value;
    else if (key == "arg")
      plan.argv.push_back(value);
    else if (key == "env")
      plan.environment.push_back(value);
    else if (!key.empty())
      throw std::runtime_error(path + ": unknown setting " + key);
  }
  if (plan.argv.empty()) throw std::runtime_error(path + ": no program");
  return plan;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc < 3) throw std::runtime_error("usage: pairtime ROUNDS REFERENCE-PLAN OTHER-PLAN...");
    const int rounds = std::max(1, std::stoi(argv[1]));
    std::vector<RunPlan> plans;
    for (int i = 2; i < argc; ++i) plans.push_back(readPlan(argv[i]));
    const std::size_t n = plans.size();

    for (const RunPlan& plan : plans) runOnce(plan);  // warm the caches; not counted
    std::vector<std::vector<RunSample>> samples(n);
    for (int round = 0; round < rounds; ++round) {
      // Each round starts with a different program, so that drift falls on all alike.
      for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = (static_cast<std::size_t>(round) + k) % n;
        samples[i].push_back(runOnce(plans[i]));
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      std::vector<double> seconds, ratios;
      for (int round = 0; round < rounds; ++round) {
        seconds.push_back(samples[i][round].seconds);
        ratios.push_back(samples[i][round].seconds / samples[0][round].seconds);
      }
      std::printf("%s\t%.0f\t%.3f\t%.3f\t%.3f\t%ld\t%lld\n", plans[i].label.c_str(), median(seconds) * 1e6,
                  median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                  *std::max_element(ratios.begin(), ratios.end()), peakResidentKiB(plans[i]),
                  samples[i].back().status);
    }
  } catch (const std::exception& error) {
    std::cerr << "pairtime: " << error.what() << "\n";
    return 2;
  }
  return 0;
}
