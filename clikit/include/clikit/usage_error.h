// SPDX-License-Identifier: GPL-2.0-or-later
// A command line that cannot be used, with words fit for the user.
#pragma once

#include <stdexcept>

namespace clikit {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace clikit
