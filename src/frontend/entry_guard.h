// SPDX-License-Identifier: GPL-2.0-or-later
// The boundary every host entry point keeps, whichever the host.
#pragma once

// Nothing escapes into the host: a failure inside an entry point gives its safe answer, which
// for the data entry points is an error, never "nothing there".
template <typename Result, typename Body>
Result Guarded(Result fallback, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return fallback;
  }
}
