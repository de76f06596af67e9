// The host's resource file holds its message list, including the message for
// an extension operation that ended by an exception.
#include <gtest/gtest.h>

#include "tests/support/test_paths.h"
#include "toolbox/resources.h"

TEST(LumetResources, MessageListHasTheExceptionMessage) {
  const int16_t file = OpenResourceFile((LumetBinDir() + "/lumet.rsrc").c_str());
  ASSERT_GT(file, 0);
  for (int16_t index = 1; index <= 6; ++index) {
    Str255 message;
    GetIndString(message, 2015, index);
    EXPECT_GT(message[0], 20) << "string " << index;
  }
  CloseResFile(file);
}
