// SPDX-License-Identifier: GPL-2.0-or-later
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "host/helper_symbols.h"
#include "hostkit/hostkit.h"

namespace {

// Taking the array by reference keeps its length in the type, which std::end needs; a plain
// pointer would lose it.
template <std::size_t N>
std::vector<std::string> Names(const char* const (&symbols)[N]) {
  return std::vector<std::string>(std::begin(symbols), std::end(symbols));
}

const std::vector<std::string> kAddonSymbols = Names(xbmc_abi::kAddonHelperSymbols);
// The stand-in offers the demux functions too, so that add-ons built with them load.
const std::vector<std::string> kPvrSymbols = [] {
  std::vector<std::string> names = Names(xbmc_abi::kPvrHelperSymbols);
  for (const char* name : xbmc_abi::kPvrDemuxSymbols) names.emplace_back(name);
  return names;
}();

// Names in symbols must resolve in the library at path, and names in missing must not.
struct HelperCase {
  const char* label;
  std::string path;
  std::vector<std::string> symbols;
  std::vector<std::string> missing;
};

// Works on its own copy, so the shared list stays whole for the other cases. A name that isn't in
// the list changes nothing.
std::vector<std::string> Without(std::vector<std::string> names, const std::string& name) {
  names.erase(std::remove(names.begin(), names.end(), name), names.end());
  return names;
}

// The broken set differs from the normal one by a single PVR function: 16 of the 17 names must
// resolve there and the last must not. Its add-on helper is complete.
TEST(StandInSymbols, EachHelperResolvesItsListAndLacksOnlyWhatItShould) {
  using hostkit::AddonHelperPath;
  using hostkit::PvrHelperPath;
  const std::string base = hostkit::HelperBasePath();
  const std::string broken = hostkit::BrokenHelperBasePath();
  const std::vector<HelperCase> cases = {
      {"addon", AddonHelperPath(base), kAddonSymbols, {}},
      {"pvr", PvrHelperPath(base), kPvrSymbols, {}},
      {"broken addon", AddonHelperPath(broken), kAddonSymbols, {}},
      {"broken pvr",
       PvrHelperPath(broken),
       Without(kPvrSymbols, "PVR_transfer_channel_group_member"),
       {"PVR_transfer_channel_group_member"}},
  };
  // The loops below would pass on a list that had lost entries, so the sizes are pinned first.
  // Adding a symbol means changing the number here.
  ASSERT_EQ(kAddonSymbols.size(), 28u);
  ASSERT_EQ(kPvrSymbols.size(), 17u);
  for (const HelperCase& helper : cases) {
    SCOPED_TRACE(helper.label);
    hostkit::SharedLibrary library(helper.path, RTLD_LAZY);
    for (const std::string& name : helper.symbols)
      EXPECT_NE(library.Symbol(name.c_str()), nullptr) << name;
    for (const std::string& name : helper.missing)
      EXPECT_EQ(library.Symbol(name.c_str()), nullptr) << name;
  }
}

}  // namespace
