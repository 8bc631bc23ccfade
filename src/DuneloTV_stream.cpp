// Stream URL resolution: asked of the service on every call, never cached.
#include "DuneloTV.h"
#include "answer_readers.h"

std::string DuneloTV::GetUrl(std::int32_t channelId) {
  const ApiAnswer answer = CallApi("get_url", {{"cid", std::to_string(channelId)}});
  if (!answer.parsed) return std::string();
  // An answer of the wrong shape carries no URL, the same as one that does not parse.
  return answers::ReadStreamUrl(answer.root).value_or(std::string());
}
