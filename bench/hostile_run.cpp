// SPDX-License-Identifier: GPL-2.0-or-later
#include "hostile_run.h"

#include <iostream>
#include <memory>
#include <stdexcept>

#include "addon_session.h"
#include "bench_host.h"
#include "curl_global.h"
#include "growth_line.h"
#include "hostile_answers.h"
#include "result_line.h"
#include "self_run.h"
#include "service_figures.h"
#include "stopwatch.h"

namespace bench {

// Measures the add-on's first channel count call against oversized channel lists, with a fresh
// child process for each list. MeasureHostile, in the parent, makes the emulator answer with the
// list, runs the child and reads its result line. HostileChild opens a session, measures the one
// call and prints the figures.
int HostileChild(const Arguments& arguments) {
  UseProxy(arguments.Value("--proxy").c_str());
  const CurlGlobal curl;
  BenchHost host;
  hostkit::AddonLibrary library;
  AddonSession session(library, host);  // the login is not measured

  const MemoryWatch watch;
  const Stopwatch clock;
  const int channels = session.Table().GetChannelsAmount();
  const double seconds = clock.Seconds();
  const MemoryGrowth growth = watch.Stop();

  ResultLine line;
  line.Set("channels", channels);
  line.Set("seconds", seconds);
  PutGrowth(line, "addon", growth);
  std::cout << line.Text() << std::flush;
  return 0;
}

std::vector<HostileResult> MeasureHostile(emulator::ServiceEmulator& service,
                                          std::size_t answerBytes) {
  // Without a delay the time shows the transfer and the add-on's own work, not waiting.
  service.SetRoundTrip(std::chrono::microseconds(0));
  std::vector<HostileResult> results;
  for (const HostileAnswer& answer : HostileChannelLists()) {
    // Shared, so that each request copies the text once, into its answer.
    const auto body = std::make_shared<const std::string>(answer.body(answerBytes));
    // The handler holds its own reference to the text, which keeps it alive for as long as the
    // handler is installed.
    service.SetHandler("channel_list", [body](const emulator::RecordedRequest&) {
      emulator::Answer reply;
      reply.body = *body;
      return reply;
    });
    service.ClearRequests();
    std::cerr << "measuring a hostile channel list: " << answer.name << "\n";
    const ResultLine line =
        ResultLine::Parse(RunSelf({"--child", "hostile", "--proxy", service.ProxyUrl()}));
    HostileResult result;
    result.name = answer.name;
    result.answerBytes = LargestAnswer(service, "channel_list");
    // The size comes from what the emulator sent. Zero means the list never went out, so the
    // child's figures would say nothing about it.
    if (result.answerBytes == 0) {
      throw std::runtime_error("the add-on did not ask for the hostile channel list");
    }
    result.channels = static_cast<int>(line.Get("channels"));
    result.seconds = line.Get("seconds");
    result.growth = GetGrowth(line, "addon");
    results.push_back(std::move(result));
  }
  // Comes after the last child, so that the next user of this emulator gets its normal answers.
  service.ClearHandlers();
  return results;
}

}  // namespace bench
