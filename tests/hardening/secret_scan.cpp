// SPDX-License-Identifier: GPL-2.0-or-later
#include "secret_scan.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <set>
#include <stdexcept>

namespace hardening {
namespace {

// The C++ stream goes first: while the two are synchronised, what cout holds passes on into
// stdout, so the C buffer has to be emptied last.
void FlushStdout() {
  std::cout.flush();
  std::fflush(stdout);
}

// The test's own encoder, so a fault in the add-on's cannot hide itself here: every byte but
// A-Z a-z 0-9 - . _ ~ as %XX in upper case.
std::string PercentEncoded(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    // A plain char may be negative for bytes from 0x80 up, and the shift below would then index
    // outside kHex. As an unsigned value, '#' (0x23) gives the digits 2 and 3, so "%23".
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
        (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~') {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    }
  }
  return encoded;
}

}  // namespace

std::vector<Secret> PasswordForms(const std::string& what, const std::string& password) {
  std::vector<Secret> forms = {{what, password}};
  const std::string encoded = PercentEncoded(password);
  // A password of unreserved characters only encodes to itself; listing it twice would report each
  // leak twice.
  if (encoded != password) forms.push_back({what + " (percent-encoded)", encoded});
  return forms;
}

std::vector<Secret> SessionIds(const std::vector<emulator::RecordedRequest>& requests) {
  std::set<std::string> values;
  for (const emulator::RecordedRequest& request : requests) {
    std::string header = request.cookieHeader;
    while (!header.empty()) {
      const std::size_t end = header.find(';');
      const std::string item = header.substr(0, end);
      // The last item has no ';' after it: npos + 1 would wrap to 0 and hand back the same header,
      // so the loop would not end.
      header = end == std::string::npos ? "" : header.substr(end + 1);
      const std::size_t eq = item.find('=');
      // For "A=1; B=2" the second item is " B=2"; the blank stays with the name, and only what
      // follows the first '=' is kept. Items without a value are dropped.
      if (eq != std::string::npos && eq + 1 < item.size()) values.insert(item.substr(eq + 1));
    }
  }
  std::vector<Secret> ids;
  for (const std::string& value : values) ids.push_back({"session id", value});
  return ids;
}

// A plain substring search, case-sensitive. An empty secret is skipped because find would report
// it in every text.
std::vector<std::string> Leaks(const std::vector<Secret>& secrets,
                               const std::vector<Surface>& surfaces) {
  std::vector<std::string> leaks;
  for (const Secret& secret : secrets)
    for (const Surface& surface : surfaces)
      if (!secret.text.empty() && surface.text.find(secret.text) != std::string::npos)
        leaks.push_back(secret.what + " \"" + secret.text + "\" in " + surface.name);
  return leaks;
}

std::string CaptureStdout(const std::function<void()>& f) {
  std::unique_ptr<FILE, int (*)(FILE*)> sink(std::tmpfile(), std::fclose);
  if (!sink) throw std::runtime_error("cannot create a file for standard output");
  // Text buffered before the call must reach the real output now, or it would be written to the
  // file and counted as output of f.
  FlushStdout();
  const int saved = dup(STDOUT_FILENO);
  if (saved < 0 || dup2(fileno(sink.get()), STDOUT_FILENO) < 0) {
    if (saved >= 0) close(saved);
    throw std::runtime_error("cannot redirect standard output");
  }
  // As a destructor this also runs when f throws. It flushes while descriptor 1 still leads to the
  // file, and only then puts the saved descriptor back.
  struct Restore {
    int saved;
    ~Restore() {
      FlushStdout();
      dup2(saved, STDOUT_FILENO);
      close(saved);
    }
  };
  {
    Restore restore{saved};
    f();
  }
  std::string text;
  // The duplicated descriptor shares its offset with the file, so after the writes of f it stands
  // at the end; reading has to start again from 0.
  std::rewind(sink.get());
  char chunk[4096];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, sink.get())) > 0) text.append(chunk, got);
  return text;
}

}  // namespace hardening
