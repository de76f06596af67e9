// The crew that formats parts of a block: every part done once per job,
// whatever the number of helpers, and done before Run returns.
#include "host/threads/work_crew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace lumet {
namespace {

struct Tally {
  std::vector<std::atomic<int>> counts;
  explicit Tally(int parts) : counts(size_t(parts)) {}
  static void Count(void* context, int part) { static_cast<Tally*>(context)->counts[size_t(part)]++; }
};

TEST(WorkCrewTest, EveryPartOnceInEveryJob) {
  for (int helpers : {0, 1, 3}) {
    WorkCrew crew(helpers);
    EXPECT_EQ(crew.Helpers(), helpers);
    for (int parts : {1, 2, 4, 9}) {
      Tally tally(parts);
      constexpr int Jobs = 500;
      for (int job = 0; job < Jobs; ++job) {
        crew.Run(parts, &Tally::Count, &tally);
        // Run has returned: every part of this job is counted already.
        for (int part = 0; part < parts; ++part) ASSERT_EQ(tally.counts[size_t(part)].load(), job + 1);
      }
    }
  }
}

}  // namespace
}  // namespace lumet
