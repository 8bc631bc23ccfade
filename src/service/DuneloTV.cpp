// SPDX-License-Identifier: GPL-2.0-or-later
// The client's life: its pieces put together, the first login as the owner's host wants it,
// the cancellation and the logout at the end.
#include "DuneloTV.h"

#include "dunelo_parts.h"

DuneloTV::Parts::Parts(const std::string& login, const std::string& password, Options given)
    : options(std::move(given)),
      log(options.log),
      session(login, password, log),
      calls(options, log, session) {}

DuneloTV::DuneloTV(const std::string& login, const std::string& password, Options options)
    : m(std::make_unique<Parts>(login, password, std::move(options))) {
  if (!m->options.loginOnConstruction) return;
  // XBMC 12 starts the add-on with whatever its settings hold: an empty login goes out too.
  const LoginResult result =
      m->session.Login(m->calls, m->calls.CallDeadline(), ServiceSession::EmptyAccount::Send);
  if (result.outcome != LoginResult::Outcome::LoggedIn) throw AuthFailedException();
}

DuneloTV::~DuneloTV() {
  try {
    m->session.Logout(m->calls);
  } catch (...) {
    // A failed logout must not stop the teardown.
  }
}

LoginResult DuneloTV::TryLogin() {
  return m->session.Login(m->calls, m->calls.CallDeadline(),
                          ServiceSession::EmptyAccount::Withhold);
}

void DuneloTV::Cancel() { m->calls.Cancel(); }
