// Stream URL resolution: the service's "url", with its scheme prefix replaced by "http"
// and everything from the first blank on cut off.
#include "DuneloTV.h"
#include "json_reader.h"

namespace {
constexpr std::size_t kServicePrefixLength = 7;
}

std::string DuneloTV::GetUrl(std::int32_t channelId) {
  const ApiAnswer answer = CallApi("get_url", {{"cid", std::to_string(channelId)}});
  if (!answer.parsed) return std::string();
  // An answer of the wrong shape carries no URL, the same as one that does not parse.
  auto url = json::MemberText(answer.root, "url");
  if (!url) return std::string();

  url->replace(0, kServicePrefixLength, "http");
  const std::size_t blank = url->find(' ');
  if (blank != std::string::npos) url->erase(blank);
  return std::move(*url);
}
