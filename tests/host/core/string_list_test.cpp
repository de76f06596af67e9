// GetListString over a loaded string list: strings by index from 1, and an
// empty answer for every index or list that does not hold the string.
#include "host/core/string_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/host_fixture.h"
#include "tests/support/pascal_text.h"

namespace {

std::vector<unsigned char> ListData(const std::vector<std::string>& strings, int count) {
  std::vector<unsigned char> data{uint8_t(count >> 8), uint8_t(count)};
  for (const std::string& s : strings) {
    data.push_back(uint8_t(s.size()));
    data.insert(data.end(), s.begin(), s.end());
  }
  return data;
}

class GetListStringTest : public HostFixture {
 protected:
  Handle MakeList(const std::vector<unsigned char>& data) {
    Handle h = host::NewHandle(int32_t(data.size()));
    std::memcpy(*h, data.data(), data.size());
    return h;
  }
  std::string Get(Handle list, int16_t index) {
    Str255 out;
    out[0] = 99;
    host::GetListString(list, index, out);
    return Text(out);
  }
};

TEST_F(GetListStringTest, ReadsEachString) {
  Handle list = MakeList(ListData({"Wavelore", "", "third \xC9"}, 3));
  EXPECT_EQ(Get(list, 1), "Wavelore");
  EXPECT_EQ(Get(list, 2), "");
  EXPECT_EQ(Get(list, 3), "third \xC9");
}

TEST_F(GetListStringTest, BadIndexGivesEmpty) {
  Handle list = MakeList(ListData({"a", "b"}, 2));
  for (int16_t index : {0, -1, 3, 32767}) EXPECT_EQ(Get(list, index), "") << index;
}

TEST_F(GetListStringTest, ListThatLiesAboutItsLengthIsNotOverread) {
  // Claims 5 strings, holds one and a length byte running past the end.
  std::vector<unsigned char> data = ListData({"ok"}, 5);
  data.push_back(200);
  data.push_back('x');
  Handle list = MakeList(data);
  EXPECT_EQ(Get(list, 1), "ok");
  EXPECT_EQ(Get(list, 2), "");
  EXPECT_EQ(Get(list, 3), "");
  EXPECT_EQ(Get(MakeList({0}), 1), "");  // shorter than its count
  EXPECT_EQ(Get(MakeList(ListData({"neg"}, -1)), 1), "");
  EXPECT_EQ(Get(nullptr, 1), "");
}

TEST(ReadListStringData, StopsAtTheEndOfTheData) {
  std::vector<unsigned char> data = ListData({"abc", "de"}, 2);
  Str255 out;
  lumet::ReadListString(data.data(), data.size() - 1, 2, out);  // "de" cut short
  EXPECT_EQ(out[0], 0);
  lumet::ReadListString(data.data(), data.size(), 2, out);
  EXPECT_EQ(Text(out), "de");
}

}  // namespace
