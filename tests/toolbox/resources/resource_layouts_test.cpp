// The dialog item list's bytes: every item padded to an even length, the
// disabled bit in the kind byte, and lists that end early refused.
#include "toolbox/resource_layouts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using toolbox::ItemListEntry;

// Each int is narrowed to one char, so 130 becomes the byte 0x82 without a cast. Zeros count
// towards the length; a string built from a plain literal would end at the first one.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes += char(value);
  return bytes;
}

// The items come back even when decoding fails, so callers look at ok first. ok is written without
// a check and must not be null.
std::vector<ItemListEntry> Decode(const std::string& bytes, bool* ok) {
  std::vector<ItemListEntry> items;
  *ok = toolbox::DecodeItemList(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), items);
  return items;
}

// Length byte plus data comes to 3, 4, 5 and 1 bytes, so only the second item goes without a pad.
const std::vector<ItemListEntry> Sample = {
    {4, false, Rect{1, 2, 3, 4}, "OK"},
    {8, true, Rect{-1, 0, 300, 260}, "abc"},
    {7, false, Rect{5, 6, 7, 8}, Bytes({0, 130, 0, 40})},
    {0, true, Rect{9, 10, 11, 12}, ""},
};

// The leading 0, 3 is the count less one, for four items. Words have their high byte first: 300 is
// 1, 44 and -1 is 0xFF, 0xFF.
const std::string SampleBytes = Bytes({0, 3}) + Bytes({0, 0, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 4, 2, 'O', 'K', 0}) +
                                Bytes({0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 1, 44, 1, 4, 8 + 128, 3, 'a', 'b', 'c'}) +
                                Bytes({0, 0, 0, 0, 0, 5, 0, 6, 0, 7, 0, 8, 7, 4, 0, 130, 0, 40, 0}) +
                                Bytes({0, 0, 0, 0, 0, 9, 0, 10, 0, 11, 0, 12, 128, 0, 0});

TEST(ItemList, EncodesCountBoundsKindsAndPadding) { EXPECT_EQ(toolbox::EncodeItemList(Sample), SampleBytes); }

TEST(ItemList, DecodesWhatItEncodes) {
  bool ok = false;
  const std::vector<ItemListEntry> items = Decode(SampleBytes, &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(items.size(), Sample.size());
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].kind, Sample[i].kind);
    EXPECT_EQ(items[i].disabled, Sample[i].disabled);
    EXPECT_EQ(
        (std::vector<int>{items[i].bounds.top, items[i].bounds.left, items[i].bounds.bottom, items[i].bounds.right}),
        (std::vector<int>{Sample[i].bounds.top, Sample[i].bounds.left, Sample[i].bounds.bottom,
                          Sample[i].bounds.right}));
    EXPECT_EQ(items[i].data, Sample[i].data);
  }
}

TEST(ItemList, CutsDataAt255Bytes) {
  const std::string bytes = toolbox::EncodeItemList({{8, false, Rect{}, std::string(300, 'x')}});
  // Count, placeholder, bounds, kind, then 1 + 255 bytes: even, so no pad.
  ASSERT_EQ(bytes.size(), 2u + 4u + 8u + 1u + 1u + 255u);
  // Index 15 is the length byte: 2 + 4 + 8 + 1 bytes come before it.
  EXPECT_EQ(uint8_t(bytes[15]), 255);
  bool ok = false;
  EXPECT_EQ(Decode(bytes, &ok).at(0).data, std::string(255, 'x'));
  EXPECT_TRUE(ok);
}

TEST(ItemList, AnEmptyListReadsBackEmpty) {
  const std::string bytes = toolbox::EncodeItemList({});
  // The count is stored less one, so no items gives -1.
  EXPECT_EQ(bytes, Bytes({0xFF, 0xFF}));
  bool ok = false;
  EXPECT_TRUE(Decode(bytes, &ok).empty());
  EXPECT_TRUE(ok);
}

TEST(ItemList, RefusesEveryListThatEndsEarly) {
  // The last byte is only a pad, yet a list cut just before it must be refused too.
  for (size_t size = 0; size < SampleBytes.size(); ++size) {
    SCOPED_TRACE(size);
    bool ok = true;
    Decode(SampleBytes.substr(0, size), &ok);
    EXPECT_FALSE(ok);
  }
  std::vector<ItemListEntry> items;
  EXPECT_FALSE(toolbox::DecodeItemList(nullptr, 0, items));
}

TEST(ItemList, RefusesACountBelowMinusOne) {
  bool ok = true;
  // As a signed word these bytes are -2, one below the value that stands for an empty list.
  Decode(Bytes({0xFF, 0xFE}), &ok);
  EXPECT_FALSE(ok);
}

}  // namespace
