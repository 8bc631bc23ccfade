// SPDX-License-Identifier: GPL-2.0-or-later
#include <string>
#include <vector>

#include "emulator/lineup.h"

namespace emulator {
namespace {

// Builds a fixed channel line-up, the same on every call, from a table of groups. StandardLineup
// combines each group's stems with its name variants, numbers the results with ChannelId and then
// appends copies of a few channels to a second group. Ids and second listings both depend on
// positions in the table, so reordering or inserting groups, stems or variants changes ids and can
// make kSecondListings point at other channels.
struct Stem {
  const char* name;
  bool isVideo;
};

// One group as a recipe: it yields stems times variants channels, so the 12 stems and 3 variants
// of Sport make 36.
struct GroupPlan {
  const char* name;
  std::vector<Stem> stems;
  std::vector<const char*> variants;  // each stem appears once per variant
};

const std::vector<GroupPlan>& Plans() {
  // Built once, on the first call, and kept until the program ends, so callers may hold on to the
  // reference. An empty variant gives the plain name. The others are appended as they stand, which
  // is why they begin with a blank.
  static const std::vector<GroupPlan> plans = {
      {"News",
       {{"Dunelo News", true},
        {"Россия 24", true},
        {"Télé Bleue Info", true},
        {"Čtyřka Zprávy", true},
        {"東京 MX News", true},
        {"Euro Nachrichten", true},
        {"Al Khabar", true},
        {"Noticias Sur", true},
        {"Wiadomości 24", true},
        {"Haber Ekspres", true},
        {"Weltblick", true},
        {"Info Matin", true}},
       {"", " HD"}},
      {"Sport",
       {{"Dunelo Sport", true},
        {"Спорт Арена", true},
        {"Sportovní kanál", true},
        {"Télé Sport", true},
        {"Fußball Live", true},
        {"Motor Extrême", true},
        {"Golf & Tennis", true},
        {"Ringside", true},
        {"Olympia", true},
        {"サッカー TV", true},
        {"Basket Zóna", true},
        {"Extreme Ski", true}},
       {"", " HD", " 2"}},
      {"Films",
       {{"Kino Klasik", true},
        {"Ciné Étoile", true},
        {"Кинохит", true},
        {"Filmový ráj", true},
        {"Noir Cinema", true},
        {"映画 Plus", true},
        {"Action Max", true},
        {"Romance Gold", true},
        {"Horror Nacht", true},
        {"Комедия", true}},
       {"", " HD", " +1"}},
      {"Kids",
       {{"Dunelo Kids", true},
        {"Мультик", true},
        {"Pohádka", true},
        {"Petit Monde", true},
        {"アニメ館", true},
        {"Toon Town", true},
        {"Lernkanal", true},
        {"Baby Time", true}},
       {"", " HD"}},
      {"Music",
       {{"Music Box", true},
        {"Муз ТВ", true},
        {"Rádio Hity", false},
        {"Mélodie", true},
        {"Jazz Lounge", true},
        {"演歌 TV", true},
        {"Rock Planet", true},
        {"Hip Hop Nation", true},
        {"Schlager Welt", true},
        {"Radio Klassik Live", false}},
       {"", " HD"}},
      {"Documentary",
       {{"Planeta Země", true},
        {"Наука", true},
        {"Découverte", true},
        {"Histoire+", true},
        {"Wildlife", true},
        {"歴史 Channel", true},
        {"Ocean Deep", true},
        {"Tech Now", true},
        {"Cestování", true},
        {"Space & Time", true}},
       {"", " HD"}},
      {"Entertainment",
       {{"Dunelo One", true},
        {"Dunelo Two", true},
        {"Первый развлекательный", true},
        {"Zábava", true},
        {"Télé Bleue", true},
        {"Čtyřka", true},
        {"Fun Factory", true},
        {"Quiz Show TV", true},
        {"Reality 24", true},
        {"Comedy Europa", true},
        {"Lifestyle", true},
        {"Kochstudio", true},
        {"Mode & Style", true},
        {"Shopping Plus", true}},
       {"", " HD", " +1"}},
      {"Series",
       {{"Serial Max", true},
        {"Сериал", true},
        {"Feuilleton", true},
        {"Crime Time", true},
        {"Drama Nights", true},
        {"ドラマ館", true},
        {"Sitcom Classics", true},
        {"Telenovela", true}},
       {"", " HD", " +1"}},
      {"Regional",
       {{"Praha TV", true},
        {"Brno 1", true},
        {"Ostrava Dnes", true},
        {"Москва Доверие", true},
        {"Région Alpes", true},
        {"Bretagne Télé", true},
        {"Bayern Regional", true},
        {"Sachsen Fernsehen", true},
        {"大阪 Local", true},
        {"Wales Today", true},
        {"Tirol TV", true},
        {"Île-de-France", true}},
       {"", " HD"}},
      {"International",
       {{"World 24", true},
        {"Global One", true},
        {"Asia Plus", true},
        {"Afrika Mag", true},
        {"Latino Uno", true},
        {"Nordic View", true},
        {"Balkan TV", true},
        {"Ελλάδα TV", true},
        {"Україна Світ", true},
        {"Polska Świat", true},
        {"Magyar Világ", true},
        {"한국 TV", true},
        {"中文台", true},
        {"Türk Dünya", true}},
       {"", " HD"}},
      {"Radio: Pop",
       {{"Rádio Pop", false},
        {"Radio Hitwelle", false},
        {"Радио Хит", false},
        {"Radio Étoile", false},
        {"J-Pop 東京", false},
        {"Dance FM", false},
        {"Chart Radio", false},
        {"Radio Sunshine", false},
        {"Oldies 80s", false},
        {"Indie Wave", false},
        {"Европа Поп", false},
        {"Radio Latino", false}},
       {"", " 2"}},
      {"Radio: Talk",
       {{"Talk Radio Dunelo", false},
        {"Радио Вести", false},
        {"Rádio Žurnál", false},
        {"France Parole", false},
        {"Sport Talk", false},
        {"Wort & Welt", false},
        {"News Radio 24", false},
        {"Comedy Radio", false},
        {"Hörspiel", false},
        {"ラジオ 討論", false}},
       {"", " Extra"}},
      {"Radio: Classic",
       {{"Klasika", false},
        {"Classique", false},
        {"Классика", false},
        {"Barock Radio", false},
        {"Opera Live", false},
        {"Symphonie", false},
        {"Piano Radio", false},
        {"クラシック", false}},
       {"", " Plus"}},
  };
  return plans;
}

// Ids leave holes (every sixth number in a group's hundred is unused), as real
// line-ups do after channels are dropped.
int ChannelId(size_t groupIndex, size_t position) {
  // Group 0 starts at 101: positions 0 to 4 give 101 to 105, and position 5 gives 107 because 5 /
  // 5 adds one, leaving 106 unused. A group can hold 84 channels before its ids run into the next
  // group's first; position 84 of group 0 would give 201. The longest group here has 42.
  return static_cast<int>((groupIndex + 1) * 100 + 1 + position + position / 5);
}

// Channels the service lists in a second group: {from group, position, to group}.
struct SecondListing {
  size_t fromGroup;
  size_t position;
  size_t toGroup;
};
// Groups and positions count from 0 in the order of Plans(). Each position must exist in its
// source group, as StandardLineup indexes without a check.
constexpr SecondListing kSecondListings[] = {
    {0, 0, 8},              // Dunelo News also under Regional
    {0, 1, 8},              // Россия 24 also under Regional
    {1, 0, 9},              // Dunelo Sport also under International
    {1, 4, 9}, {10, 0, 4},  // Rádio Pop also under Music
};

}  // namespace

Lineup StandardLineup() {
  Lineup lineup;
  const auto& plans = Plans();
  for (size_t g = 0; g < plans.size(); ++g) {
    Group group{plans[g].name, {}};
    size_t position = 0;
    // Variants form the outer loop, so all plain names come first, then all names with the next
    // suffix. In Sport, "Dunelo Sport" has position 0 and id 201, and "Dunelo Sport HD" has
    // position 12 and id 215.
    for (const char* variant : plans[g].variants) {
      for (const Stem& stem : plans[g].stems) {
        Channel channel;
        channel.id = ChannelId(g, position);
        // The conversion to std::string is what makes '+' join the texts; both operands are plain
        // char pointers.
        channel.name = std::string(stem.name) + variant;
        // A few channels have no logo on the service.
        channel.icon = position == 13 ? "" : "/img/ico/" + std::to_string(channel.id) + ".png";
        channel.isVideo = stem.isVideo;
        group.channels.push_back(std::move(channel));
        // Runs on across the variants and is not reset for each one, which keeps the ids within a
        // group distinct. In News, position 13 is "Россия 24 HD" with id 116, the channel left
        // without an icon.
        ++position;
      }
    }
    lineup.groups.push_back(std::move(group));
  }
  // Runs after all groups are built, because a listing can point to a later group as its target,
  // as from News to Regional, or as its source, as from Radio: Pop to Music.
  for (const SecondListing& listing : kSecondListings) {
    const Channel copy = lineup.groups[listing.fromGroup].channels[listing.position];
    // The copy keeps its id and icon, so the same id appears in two groups and ids are not unique
    // across the line-up. Appending at the end leaves the positions of the group's own channels as
    // they were.
    lineup.groups[listing.toGroup].channels.push_back(copy);
  }
  return lineup;
}

}  // namespace emulator
