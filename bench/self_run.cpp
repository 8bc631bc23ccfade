// SPDX-License-Identifier: GPL-2.0-or-later
#include "self_run.h"

#include <chrono>
#include <stdexcept>

#include "testkit/child_process.h"

namespace bench {

std::string RunSelf(const std::vector<std::string>& arguments) {
  testkit::LaunchPlan plan;
  plan.argv = {"/proc/self/exe"};
  plan.argv.insert(plan.argv.end(), arguments.begin(), arguments.end());
  plan.inheritError = true;
  // The longest run, the 14-day guide, takes half a minute.
  const testkit::ProcessResult result = testkit::RunProgram(plan, std::chrono::minutes(10));
  if (result.status != 0) {
    throw std::runtime_error("the child run '" + arguments.front() + " " +
                             (arguments.size() > 1 ? arguments[1] : "") + "' failed");
  }
  return result.out;
}

}  // namespace bench
