// The proof behind the formula engine's whole powers: WholePower(x, n) against
// the library's pow(x, n), bit for bit, over many arguments for each n served.
//
// Every n from the smallest to the largest whole exponent gets the given number
// of arguments (10^9 unless told), drawn by kind as whole_power_arguments.h
// describes; chunks of ten million run on the given number of threads (4
// unless told). One line per n, then the exponents that must keep pow; the exit
// status is 1 when there are any. Not part of the tests (a sample of it is):
//
//   nice -n 19 build/bin/integer_power_proof [arguments per n] [threads]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/whole_power_arguments.h"
#include "extension/formula/whole_power.h"

namespace {

using namespace power_proof;
using formula_math::LargestWholeExponent;
using formula_math::SmallestWholeExponent;
using formula_math::WholePower;

constexpr int ExponentCount = LargestWholeExponent - SmallestWholeExponent + 1;
constexpr int64_t ChunkArguments = 10000000;
constexpr int ShownMismatches = 4;

// What one n's arguments found.
struct Tally {
  int64_t tried[KindCount] = {};
  int64_t mismatches[KindCount] = {};
  int64_t positiveTried = 0;
  int64_t positiveMismatches = 0;
  int64_t bothNaN = 0;
  double examples[ShownMismatches] = {};
  int shown = 0;
  int64_t chunksDone = 0;

  void Add(const Tally& other) {
    for (int k = 0; k < KindCount; ++k) {
      tried[k] += other.tried[k];
      mismatches[k] += other.mismatches[k];
    }
    positiveTried += other.positiveTried;
    positiveMismatches += other.positiveMismatches;
    bothNaN += other.bothNaN;
    for (int i = 0; i < other.shown && shown < ShownMismatches; ++i) examples[shown++] = other.examples[i];
  }
  int64_t Tried() const {
    int64_t total = 0;
    for (int64_t count : tried) total += count;
    return total;
  }
  int64_t Mismatches() const {
    int64_t total = 0;
    for (int64_t count : mismatches) total += count;
    return total;
  }
};

// A chunk's arguments come from a generator of its own, so a run's figures do
// not depend on how the chunks fall to the threads.
Tally RunChunk(int n, int64_t chunk, int64_t count) {
  Tally tally;
  Generator random{0x5EED000000000000ull ^ (uint64_t(n + 64) << 40) ^ uint64_t(chunk)};
  for (int64_t i = 0; i < count; ++i) {
    const Kind kind = KindOf(i);
    const double x = Argument(kind, n, random);
    const double expected = LibraryPower(x, n);
    const double got = WholePower(x, n);
    ++tally.tried[kind];
    if (x > 0.0) ++tally.positiveTried;
    if (std::isnan(expected) && std::isnan(got)) ++tally.bothNaN;
    if (!SameResult(expected, got)) {
      ++tally.mismatches[kind];
      if (x > 0.0) ++tally.positiveMismatches;
      if (tally.shown < ShownMismatches) tally.examples[tally.shown++] = x;
    }
  }
  return tally;
}

void PrintTally(int n, const Tally& tally, double seconds) {
  std::printf("n = %3d: %" PRId64 " arguments, %" PRId64 " mismatches (%" PRId64 " of the %" PRId64
              " with a positive base), %" PRId64 " NaN on both sides; %.0f s\n",
              n, tally.Tried(), tally.Mismatches(), tally.positiveMismatches, tally.positiveTried, tally.bothNaN,
              seconds);
  std::printf("        ");
  for (int k = 0; k < KindCount; ++k) {
    std::printf("%s %" PRId64 "/%" PRId64 "%s", KindNames[k], tally.mismatches[k], tally.tried[k],
                k + 1 < KindCount ? ", " : "\n");
  }
  for (int i = 0; i < tally.shown; ++i) {
    const double x = tally.examples[i];
    std::printf("        x = %a: pow %a, product %a\n", x, LibraryPower(x, n), WholePower(x, n));
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t perExponent = argc > 1 ? int64_t(std::strtod(argv[1], nullptr)) : int64_t(1000000000);
  const int threads = argc > 2 ? std::atoi(argv[2]) : 4;
  if (argc > 3 || perExponent <= 0 || threads <= 0) {
    std::fprintf(stderr, "usage: integer_power_proof [arguments per n] [threads]\n");
    return 2;
  }
  const int64_t chunksPerExponent = (perExponent + ChunkArguments - 1) / ChunkArguments;
  std::printf("WholePower against pow: n from %d to %d, %" PRId64 " arguments each, %d threads\n",
              SmallestWholeExponent, LargestWholeExponent, perExponent, threads);
  std::fflush(stdout);

  std::vector<Tally> tallies(ExponentCount);
  std::mutex lock;
  std::atomic<int64_t> nextJob{0};
  const auto start = std::chrono::steady_clock::now();
  auto work = [&] {
    for (;;) {
      const int64_t job = nextJob++;
      if (job >= chunksPerExponent * ExponentCount) return;
      const int index = int(job / chunksPerExponent);
      const int64_t chunk = job % chunksPerExponent;
      const int64_t count = std::min(ChunkArguments, perExponent - chunk * ChunkArguments);
      const Tally tally = RunChunk(SmallestWholeExponent + index, chunk, count);
      std::lock_guard<std::mutex> guard(lock);
      tallies[index].Add(tally);
      if (++tallies[index].chunksDone == chunksPerExponent) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        PrintTally(SmallestWholeExponent + index, tallies[index], seconds);
      }
    }
  };
  std::vector<std::thread> pool;
  for (int i = 0; i < threads; ++i) pool.emplace_back(work);
  for (std::thread& thread : pool) thread.join();

  int64_t total = 0;
  std::vector<int> keepPow;
  for (int index = 0; index < ExponentCount; ++index) {
    total += tallies[index].Tried();
    if (tallies[index].Mismatches() > 0) keepPow.push_back(SmallestWholeExponent + index);
  }
  std::printf("in all %" PRId64 " arguments; exponents that keep pow:", total);
  if (keepPow.empty()) std::printf(" none");
  for (int n : keepPow) std::printf(" %d", n);
  std::printf("\n");
  return keepPow.empty() ? 0 : 1;
}
