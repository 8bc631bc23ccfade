// SPDX-License-Identifier: GPL-2.0-or-later
#include "transfer_sink.h"

namespace pvrhost {
namespace {

// Building a std::string from a null pointer is undefined, so a text the add-on left out becomes
// an empty one.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

Programme CopyProgramme(const EPG_TAG& tag) {
  Programme p;
  p.broadcastId = tag.iUniqueBroadcastId;
  p.channelNumber = tag.iChannelNumber;
  p.start = tag.startTime;
  p.end = tag.endTime;
  p.title = Text(tag.strTitle);
  p.plotOutline = Text(tag.strPlotOutline);
  p.plot = Text(tag.strPlot);
  p.iconPath = Text(tag.strIconPath);
  p.genreDescription = Text(tag.strGenreDescription);
  p.episodeName = Text(tag.strEpisodeName);
  p.genreType = tag.iGenreType;
  p.genreSubType = tag.iGenreSubType;
  p.firstAired = tag.firstAired;
  p.parentalRating = tag.iParentalRating;
  p.starRating = tag.iStarRating;
  p.notify = tag.bNotify;
  p.seriesNumber = tag.iSeriesNumber;
  p.episodeNumber = tag.iEpisodeNumber;
  p.episodePartNumber = tag.iEpisodePartNumber;
  return p;
}

// The handle carries this object's address, which SinkRegistry::Deliver() looks up among the live
// sinks. The registry must outlive the sink.
TransferSink::TransferSink(SinkRegistry& registry)
    : registry_(registry), handle_{nullptr, this, 0} {
  std::lock_guard<std::mutex> lock(registry_.mutex_);
  registry_.live_.insert(this);
}

TransferSink::~TransferSink() {
  // Deliver() runs its callback under the same mutex, so this waits for a transfer in progress and
  // later ones no longer find the sink. Destroying a sink from inside such a callback would
  // deadlock.
  std::lock_guard<std::mutex> lock(registry_.mutex_);
  registry_.live_.erase(this);
}

void TransferSink::Fail(std::exception_ptr failure) {
  if (!failure_) failure_ = std::move(failure);
}

// Does nothing without a failure. The failure is kept, so a second call throws it again.
void TransferSink::RethrowFailure() const {
  if (failure_) std::rethrow_exception(failure_);
}

}  // namespace pvrhost
