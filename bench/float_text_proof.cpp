// The proof behind the CSV writer's float texts: ShortestFloatText against
// std::to_chars(general), character for character, for every one of the 2^32
// float bit patterns (both zeros, subnormals, infinities and NaNs included).
//
// The patterns are split among the given number of threads (the CPUs the
// process may run on, unless told). The first differences are printed; the
// exit status is 1 when there are any. Not part of the tests (a sample is):
//
//   nice -n 19 build/bin/float_text_proof [threads]
//
// With --margin-cases MARGIN FILE it also writes the floats whose texts a
// narrower rounding margin gets wrong, one hexadecimal bit pattern a line. Any
// narrower margin that gets a text wrong gets one of these wrong too, so the
// list for a margin a little under the one that suffices is what the tests
// check (tests/host/formats/data/float_margin_cases.txt, from 1e-6).
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/formats/float_text.h"

namespace {

int UsableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) != 0) return 1;
  return CPU_COUNT(&set) > 0 ? CPU_COUNT(&set) : 1;
}

// Compares the patterns from first to last (not included); answers how many
// differ. With marginCases, adds to it the patterns a margin of 0 writes otherwise.
uint64_t CheckRange(uint64_t first, uint64_t last, std::mutex& printing, std::atomic<int>& printed,
                    std::vector<uint32_t>* marginCases, double margin) {
  uint64_t differing = 0;
  for (uint64_t pattern = first; pattern < last; ++pattern) {
    const uint32_t bits = uint32_t(pattern);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    char ours[lumet::FloatTextRoom];
    char theirs[64];
    const char* ourEnd = lumet::ShortestFloatText(value, ours);
    if (marginCases != nullptr) {
      char bare[lumet::FloatTextRoom];
      const char* bareEnd = lumet::ShortestFloatTextWithMargin(value, bare, margin);
      if (bareEnd - bare != ourEnd - ours || std::memcmp(bare, ours, size_t(ourEnd - ours)) != 0)
        marginCases->push_back(bits);
    }
    const char* theirEnd = std::to_chars(theirs, theirs + sizeof(theirs), value, std::chars_format::general).ptr;
    if (ourEnd - ours == theirEnd - theirs && std::memcmp(ours, theirs, size_t(ourEnd - ours)) == 0) continue;
    ++differing;
    if (printed.fetch_add(1) < 20) {
      std::lock_guard<std::mutex> lock(printing);
      std::printf("%08" PRIx32 ": %.*s, the library %.*s\n", bits, int(ourEnd - ours), ours, int(theirEnd - theirs),
                  theirs);
    }
  }
  return differing;
}

}  // namespace

int main(int argc, char** argv) {
  std::string casesPath;
  double margin = 0.0;
  if (argc > 3 && std::string(argv[1]) == "--margin-cases") {
    margin = std::atof(argv[2]);
    casesPath = argv[3];
    argc -= 3;
    argv += 3;
  }
  const int threads = argc > 1 ? std::atoi(argv[1]) : UsableCpus();
  if (threads < 1) {
    std::fprintf(stderr, "usage: float_text_proof [--margin-cases MARGIN FILE] [threads]\n");
    return 2;
  }
  std::vector<std::vector<uint32_t>> cases{size_t(threads)};
  constexpr uint64_t Patterns = uint64_t(1) << 32;
  std::mutex printing;
  std::atomic<int> printed{0};
  std::atomic<uint64_t> differing{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      differing +=
          CheckRange(Patterns * uint64_t(t) / uint64_t(threads), Patterns * uint64_t(t + 1) / uint64_t(threads),
                     printing, printed, casesPath.empty() ? nullptr : &cases[size_t(t)], margin);
    });
  }
  for (std::thread& worker : workers) worker.join();
  if (!casesPath.empty()) {
    std::vector<uint32_t> all;
    for (const auto& part : cases) all.insert(all.end(), part.begin(), part.end());
    std::sort(all.begin(), all.end());
    std::FILE* file = std::fopen(casesPath.c_str(), "w");
    if (file == nullptr) {
      std::perror(casesPath.c_str());
      return 2;
    }
    for (uint32_t bits : all) std::fprintf(file, "%08" PRIx32 "\n", bits);
    std::fclose(file);
    std::printf("%zu floats written wrong with the margin narrowed, in %s\n", all.size(), casesPath.c_str());
  }
  std::printf("%" PRIu64 " of %" PRIu64 " float texts differ from std::to_chars\n", differing.load(), Patterns);
  return differing == 0 ? 0 : 1;
}
