// SPDX-License-Identifier: GPL-2.0-or-later
// The add-on as XBMC runs it, timed and weighed against what its work costs
// at the least: see harness.cpp for the runs, report.cpp for the tables.
#include <iostream>
#include <stdexcept>

#include "arguments.h"
#include "catalogue_run.h"
#include "guide_run.h"
#include "harness.h"
#include "hostile_run.h"
#include "long_guide_run.h"

int main(int argc, char** argv) {
  try {
    const bench::Arguments arguments(argc, argv);
    if (arguments.Has("--child")) {
      const std::string run = arguments.Value("--child");
      if (run == "catalogue") {
        return bench::CatalogueChild(arguments);
      }
      if (run == "guide") {
        return bench::GuideChild(arguments);
      }
      if (run == "hostile") {
        return bench::HostileChild(arguments);
      }
      if (run == "long-guide") {
        return bench::LongGuideChild(arguments);
      }
      throw std::runtime_error("no child run '" + run + "'");
    }
    return bench::RunBenchmark(arguments.Has("--quick"), argv[0]);
  } catch (const std::exception& error) {
    std::cerr << "addon_bench: " << error.what() << "\n";
    return 2;
  }
}
