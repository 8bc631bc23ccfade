// SPDX-License-Identifier: GPL-2.0-or-later
// The tables a run prints: each figure beside its limit, the ratio and the target.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cached_run.h"
#include "catalogue_run.h"
#include "guide_run.h"
#include "hostile_run.h"
#include "long_guide_run.h"
#include "machine.h"
#include "verdicts.h"

namespace bench {

struct Report {
  Machine machine;
  std::string command;
  int headlineChannels = 0;
  std::vector<CatalogueResult> catalogue;
  std::vector<HostileResult> hostile;
  std::vector<CachedResult> cached;
  std::vector<GuideResult> guide;
  std::vector<GuideResult> guideFloor;  // the bare client's, before and after the add-on's
  std::vector<LongGuideResult> longGuide;
};

void PrintReport(const Report& report, Verdicts& verdicts, std::ostream& out);

// The sections, one file each.
void PrintCatalogue(const Report& report, Verdicts& verdicts, std::ostream& out);
void PrintHostile(const Report& report, Verdicts& verdicts, std::ostream& out);
void PrintCached(const Report& report, Verdicts& verdicts, std::ostream& out);
void PrintGuide(const Report& report, Verdicts& verdicts, std::ostream& out);
void PrintLongGuide(const Report& report, Verdicts& verdicts, std::ostream& out);

}  // namespace bench
