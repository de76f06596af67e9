// What the engine shows of a compiled program: its code bytes with their
// reading, and the generator's seed, without changing either.
#include <cstdint>
#include <vector>

#include "tests/extension/formula/formula_fixture.h"

using namespace formula_test;

namespace {

class CodeListingTest : public FormulaTest {};

}  // namespace

TEST_F(CodeListingTest, ListsTheCodeBytesAndTheirReading) {
  ASSERT_EQ(Compile("sin(2*t)+1").error, 0);
  const CodeListing listing = ListCode(program_);
  // 2.0 and 1.0 as little-endian doubles after their opcode 1.
  const std::vector<uint8_t> expected = {0x01, 0,    0, 0, 0, 0, 0, 0, 0x40, 0x02, 0x0C,
                                         0x16, 0x01, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x0A};
  EXPECT_EQ(listing.bytes, expected);
  EXPECT_EQ(listing.text, "const 2 t * sin const 1 +");
  EXPECT_EQ(ListCode(program_).bytes, expected) << "listing changed the program";
}

TEST_F(CodeListingTest, SeedIsTheClockReadingUntilADrawReplacesIt) {
  ASSERT_EQ(Compile("wnoise(1)").error, 0);  // the fixture's clock counts from 1000
  EXPECT_EQ(ProgramSeed(program_), 1000.0);
  EXPECT_EQ(ProgramSeed(program_), 1000.0) << "reading the seed changed it";
  Value();
  EXPECT_EQ(ProgramSeed(program_), 16807.0 * 1000.0);
}

TEST_F(CodeListingTest, NoProgramListsNothing) {
  const CodeListing listing = ListCode(nullptr);
  EXPECT_TRUE(listing.bytes.empty());
  EXPECT_EQ(listing.text, "");
  EXPECT_EQ(ProgramSeed(nullptr), 0.0);
}
