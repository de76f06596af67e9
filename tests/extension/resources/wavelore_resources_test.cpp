// The built bundle's resource file holds what the extension's code addresses:
// the texts of list 210, the time-span and graph menus, and dialog 220 with
// every item number in its kind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "lumet/wire_codes.h"
#include "tests/support/test_paths.h"
#include "toolbox/resource_file.h"

namespace {

// Big-endian, whatever the machine: bytes 0x00 0xDC give 220. The checked at() throws on a short
// resource, so a truncated one fails the test instead of being read past its end.
int U16(const std::string& bytes, size_t at) { return (uint8_t(bytes.at(at)) << 8) | uint8_t(bytes.at(at + 1)); }
// The cast brings the sign back: 0xFFFF becomes -1. Coordinates and resource ids are both read
// this way.
int S16(const std::string& bytes, size_t at) { return int16_t(U16(bytes, at)); }

struct Box {
  int top, left, bottom, right;
  // Shared edges count as inside, so a box contains itself and an item may touch the border of the
  // one around it.
  bool Contains(const Box& other) const {
    return other.top >= top && other.left >= left && other.bottom <= bottom && other.right <= right;
  }
  // Strict comparisons: boxes that merely touch along an edge do not overlap.
  bool Overlaps(const Box& other) const {
    return other.left < right && left < other.right && other.top < bottom && top < other.bottom;
  }
  bool operator==(const Box&) const = default;
};

Box BoxAt(const std::string& bytes, size_t at) {
  return {S16(bytes, at), S16(bytes, at + 2), S16(bytes, at + 4), S16(bytes, at + 6)};
}

struct Item {
  int kind;  // without the disabled bit
  Box bounds;
  std::string data;
};

// Reads a 'DITL' in the toolbox's layout; items are numbered from 1.
std::map<int, Item> ReadItems(const std::string& bytes) {
  std::map<int, Item> items;
  // The resource stores the item count less one, so a stored 29 means 30 items.
  const int count = U16(bytes, 0) + 1;
  size_t at = 2;
  for (int number = 1; number <= count; ++number) {
    Item item;
    item.bounds = BoxAt(bytes, at + 4);
    item.kind = uint8_t(bytes.at(at + 12)) & 0x7F;
    const size_t length = uint8_t(bytes.at(at + 13));
    item.data = bytes.substr(at + 14, length);
    at += 14 + length + ((1 + length) % 2);
    items[number] = item;
  }
  // The walk has to end exactly at the end of the resource; surplus bytes after the last item are
  // a failure too.
  EXPECT_EQ(at, bytes.size());
  return items;
}

// The item texts of a 'MENU'.
std::vector<std::string> ReadMenuItems(const std::string& bytes) {
  std::vector<std::string> texts;
  size_t at = 14;
  at += 1 + uint8_t(bytes.at(at));  // title
  // A zero length byte closes the list, which is why an item with an empty text cannot occur in
  // it.
  while (uint8_t(bytes.at(at)) != 0) {
    const size_t length = uint8_t(bytes.at(at));
    texts.push_back(bytes.substr(at + 1, length));
    // Steps over the text and the four attribute bytes that follow it.
    at += 1 + length + 4;
  }
  return texts;
}

// A count word, then length-prefixed strings packed without padding. String n of the resource is
// element n - 1 of the result.
std::vector<std::string> ReadStringList(const std::string& bytes) {
  std::vector<std::string> strings;
  size_t at = 2;
  for (int index = 0; index < U16(bytes, 0); ++index) {
    const size_t length = uint8_t(bytes.at(at));
    strings.push_back(bytes.substr(at + 1, length));
    at += 1 + length;
  }
  EXPECT_EQ(at, bytes.size());
  return strings;
}

class WaveloreResources : public testing::Test {
 protected:
  // A fatal failure here makes the test framework skip the test body, so no test runs against an
  // empty map.
  void SetUp() override {
    std::vector<ResourceEntry> entries;
    std::string error;
    ASSERT_TRUE(ReadResourceFile(BundlePath() + "/Contents/Resources/wavelore.rsrc", entries, &error)) << error;
    for (const ResourceEntry& entry : entries) resources_[{entry.type, entry.id}] = entry.data;
  }
  // The array reference admits four-character literals only, since the fifth element is the
  // terminating zero. A missing resource is reported without stopping the test and yields an empty
  // string, on which the readers' at() then throws.
  const std::string& Get(const char (&type)[5], int id) {
    auto found = resources_.find({FourCharCode(type), int16_t(id)});
    if (found == resources_.end()) {
      ADD_FAILURE() << type << " " << id << " is missing";
      static const std::string none;
      return none;
    }
    return found->second;
  }
  std::map<std::pair<ResType, int16_t>, std::string> resources_;
};

// Values of an item's type byte once ReadItems has cleared its top bit.
enum Kind { User = 0, Button = 4, Check = 5, Radio = 6, Popup = 7, Static = 8, Edit = 16 };

TEST_F(WaveloreResources, StringListHasEveryTextTheExtensionAsksFor) {
  const std::vector<std::string> strings = ReadStringList(Get("STR#", ExtensionStringList));
  ASSERT_GE(strings.size(), 20u);
  // Strings 3, 7 and 9 are left out and may be empty. The size check above keeps the indexing in
  // bounds up to string 20.
  for (int index : {1, 2, 4, 5, 6, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20})
    EXPECT_FALSE(strings[index - 1].empty()) << "string " << index;
  EXPECT_EQ(strings[0], "Wavelore");
  for (const char* placeholder : {"^0", "^1", "^2", "^3"})
    EXPECT_NE(strings[7].find(placeholder), std::string::npos) << placeholder;
}

TEST_F(WaveloreResources, TimeSpanItemsArePositiveNumbersOfSeconds) {
  const std::vector<std::string> items = ReadMenuItems(Get("MENU", 213));
  ASSERT_GE(items.size(), 2u);  // a new instance starts on item 2
  for (const std::string& text : items) {
    char* end = nullptr;
    // The whole text must be consumed, so "10 s" fails on the leftover characters; an empty text
    // converts to 0 and fails on the sign test.
    const double seconds = std::strtod(text.c_str(), &end);
    EXPECT_TRUE(*end == '\0' && seconds > 0) << text;
  }
}

TEST_F(WaveloreResources, GraphMenuEndsWithTheShowSampledToggle) {
  const std::vector<std::string> items = ReadMenuItems(Get("MENU", 214));
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.back(), "Show Sampled");
}

TEST_F(WaveloreResources, DialogItemsHaveTheirNumbersAndKinds) {
  const std::string& dialog = Get("DLOG", 220);
  ASSERT_GE(dialog.size(), 20u);
  // The word at offset 18 names the dialog's item list, which has the same number as the dialog.
  EXPECT_EQ(S16(dialog, 18), 220);
  std::map<int, Item> items = ReadItems(Get("DITL", 220));
  // Items 7 and 30 are missing from this table because only their presence is checked, further
  // down.
  const std::map<int, int> kinds = {{1, Button},  {2, Button},  {3, User},   {5, Popup},   {8, Radio},  {9, Radio},
                                    {11, Edit},   {12, User},   {14, Popup}, {15, Check},  {16, Popup}, {18, Edit},
                                    {19, Static}, {20, Button}, {22, Edit},  {23, Static}, {24, User},  {25, Check},
                                    {26, User},   {27, Button}, {28, User},  {29, Popup}};
  for (auto [number, kind] : kinds) {
    // Presence comes first because operator[] would insert a zeroed item, whose kind 0 would pass
    // for User.
    ASSERT_TRUE(items.count(number)) << "item " << number;
    EXPECT_EQ(items[number].kind, kind) << "item " << number;
  }
  ASSERT_TRUE(items.count(7) && items.count(30));
  // Every item no code addresses is a static label.
  for (const auto& [number, item] : items) {
    if (!kinds.count(number) && number != 7 && number != 30) {
      EXPECT_EQ(item.kind, Static) << "item " << number;
    }
  }
}

TEST_F(WaveloreResources, DialogLayoutFitsItsUse) {
  const std::string& dialog = Get("DLOG", 220);
  const Box global = BoxAt(dialog, 0);
  // Item bounds are relative to the window, so the dialog's screen rectangle is moved to the
  // origin: {40, 30, 340, 530} becomes {0, 0, 300, 500}.
  const Box window{0, 0, global.bottom - global.top, global.right - global.left};
  std::map<int, Item> items = ReadItems(Get("DITL", 220));
  for (const auto& [number, item] : items) EXPECT_TRUE(window.Contains(item.bounds)) << "item " << number;
  const Box preview = items[26].bounds;
  EXPECT_GT(preview.right - preview.left, 55);
  EXPECT_GT(preview.bottom - preview.top, 30);
  EXPECT_GE(items[3].bounds.bottom - items[3].bounds.top, 32);
  EXPECT_FALSE(preview.Overlaps(items[3].bounds));
  // In both pairs an edit field and a static text occupy exactly the same rectangle.
  EXPECT_EQ(items[18].bounds, items[19].bounds);
  EXPECT_EQ(items[22].bounds, items[23].bounds);
  for (int member : {14, 15, 16, 18, 19, 20, 22, 23})
    EXPECT_TRUE(items[24].bounds.Contains(items[member].bounds)) << "item " << member;
}

TEST_F(WaveloreResources, PopupMenusOfferOneItemPerValue) {
  std::map<int, Item> items = ReadItems(Get("DITL", 220));
  const struct {
    int item;
    size_t values;
  } popups[] = {{5, 11}, {14, 16}, {29, 32}};
  for (const auto& popup : popups) {
    // A popup's data is four bytes, of which the first two are the id of its menu.
    ASSERT_EQ(items[popup.item].data.size(), 4u);
    const int menu = S16(items[popup.item].data, 0);
    EXPECT_EQ(ReadMenuItems(Get("MENU", menu)).size(), popup.values) << "item " << popup.item;
  }
  // The length of this menu is not fixed; it just has to offer something.
  ASSERT_EQ(items[16].data.size(), 4u);
  EXPECT_FALSE(ReadMenuItems(Get("MENU", S16(items[16].data, 0))).empty());
}

}  // namespace
