// Fuzzes the stored settings block's loader and swap procedure with arbitrary
// bytes and lengths. Every block lies in a heap buffer of exactly its length,
// so AddressSanitizer reports any read or write outside it; the swap must also
// restore any block when applied twice.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "extension/settings/block_codec.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void ReadBlock(const uint8_t* bytes, size_t length) {
  SettingsHeader header;
  static ChannelSettings channels[MaxChannels];
  ReadStoredBlock(bytes, static_cast<int32_t>(length), &header, channels);
  for (const ChannelSettings& ch : channels) {
    Check(ch.units[0] < UnitsCapacity);
    Check(ch.formula[0] < FormulaCapacity);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 40000) return 0;
  // The first two bytes choose the length the host claims (never beyond the
  // bytes it holds); the rest is the block.
  size_t claimed = size;
  if (size >= 2) {
    claimed = (size_t(data[0]) << 8 | data[1]) % (size - 1);
    data += 2;
    size -= 2;
  }
  std::vector<uint8_t> exact(data, data + claimed);
  ReadBlock(exact.data(), exact.size());

  std::vector<uint8_t> swapped(exact);
  int32_t first = SwapSettingsBlock(swapped.data(), 0, static_cast<int32_t>(swapped.size()));
  Check(first == (swapped.empty() ? EmptyBlockResult : 0));
  ReadBlock(swapped.data(), swapped.size());
  SwapSettingsBlock(swapped.data(), 0, static_cast<int32_t>(swapped.size()));
  Check(swapped == exact);

  if (exact.size() >= size_t(ChannelRecordSize)) {
    std::vector<uint8_t> record(exact.begin(), exact.begin() + ChannelRecordSize);
    ChannelSettings ch{};
    RecordToChannel(record.data(), &ch);
    Check(ch.units[0] < UnitsCapacity && ch.formula[0] < FormulaCapacity);
    std::vector<uint8_t> written(ChannelRecordSize);
    ChannelToRecord(&ch, written.data());
  }
  return 0;
}
