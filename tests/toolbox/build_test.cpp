/*
 * Checks that a four-character code holds its first character in the highest byte.
 */
#include <gtest/gtest.h>

#include "toolbox/types.h"

TEST(Types, FourCharCodeReadsMostSignificantFirst) { EXPECT_EQ(FourCharCode("STR#"), 0x53545223u); }
