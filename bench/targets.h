// SPDX-License-Identifier: GPL-2.0-or-later
// What the add-on is held to.
#pragma once

namespace bench {

// The first channel list may cost this much more than fetching and parsing it bare...
constexpr double kCatalogueRatio = 1.15;
// ...and a list of fewer channels than this this much more: its answer and the bare client's
// one parse of it stay in the processor's cache, where that parse is at its fastest and the
// add-on's own work, reading the list in pieces, making records and handing them over, shows
// whole: about 15% more instructions than the bare client (callgrind, 500 channels), medians
// of 1.07-1.20 on 4 and 15 cores, quiet or loaded.
constexpr double kSmallCatalogueRatio = 1.35;
constexpr int kSmallCatalogueChannels = 1000;
// A guide may take this much longer than the bare client takes for as many requests, one after
// another on each host thread.
constexpr double kGuideRatio = 1.10;
// Answering from memory allocates nothing per record published.
constexpr double kAllocationsPerRecord = 0.01;
// Memory at its peak: the answer text, its parse and what is made of it, each
// about an answer's size, plus whatever stays cached...
constexpr double kAnswerCopies = 3;
// ...plus the receive buffer libcurl allocates for each transfer (CURL_MAX_WRITE_SIZE), a
// fixed cost that outweighs the guide's answers of a few KiB.
constexpr double kReceiveBuffer = 16 * 1024;

// Against any answer the transport lets through, however hostile, a call's resident growth
// stays under this at its peak...
constexpr double kHostilePeakResident = 256.0 * 1024 * 1024;
// ...and under this once it has returned, the add-on's cache included.
constexpr double kHostileKeptResident = 64.0 * 1024 * 1024;

}  // namespace bench
