// A minimal reader of RIFF and RF64 WAVE files for the tests: the container,
// the format (with the extensible part), the float samples and the INFO
// comment, read independently of the library that writes them.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct WavContents {
  bool valid = false;
  std::string container;   // "RIFF" or "RF64"
  uint64_t riffSize = 0;   // the whole file less 8 bytes, as the header (or ds64) says
  uint64_t dataSize = 0;   // the data chunk's size, as the header (or ds64) says
  uint16_t formatTag = 0;  // 3: IEEE float; 0xFFFE: extensible
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extensionSize = 0;  // cbSize: 22 for the extensible format
  uint16_t validBits = 0;
  uint32_t channelMask = 0;
  uint16_t subFormat = 0;  // the first two bytes of the sub-format GUID (3: IEEE float)
  std::vector<float> samples;
  std::string comment;  // the ICMT entry of a LIST INFO chunk
};

inline WavContents ReadWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  WavContents wav;
  auto u64 = [&](size_t at) {
    uint64_t v;
    std::memcpy(&v, &bytes[at], 8);
    return v;
  };
  auto u32 = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, &bytes[at], 4);
    return v;
  };
  auto u16 = [&](size_t at) {
    uint16_t v;
    std::memcpy(&v, &bytes[at], 2);
    return v;
  };
  if (bytes.size() < 12 || std::memcmp(&bytes[8], "WAVE", 4) != 0) return wav;
  wav.container.assign(&bytes[0], 4);
  if (wav.container != "RIFF" && wav.container != "RF64") return wav;
  wav.riffSize = u32(4);
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id(&bytes[at], 4);
    uint64_t size = u32(at + 4);
    const size_t body = at + 8;
    if (id == "data" && size == 0xFFFFFFFF && wav.container == "RF64") size = wav.dataSize;
    if (body + size > bytes.size()) break;
    if (id == "ds64" && size >= 16) {
      wav.riffSize = u64(body);
      wav.dataSize = u64(body + 8);
    } else if (id == "fmt ") {
      wav.formatTag = u16(body);
      wav.channels = u16(body + 2);
      wav.sampleRate = u32(body + 4);
      wav.bitsPerSample = u16(body + 14);
      if (size >= 40) {
        wav.extensionSize = u16(body + 16);
        wav.validBits = u16(body + 18);
        wav.channelMask = u32(body + 20);
        wav.subFormat = u16(body + 24);
      }
    } else if (id == "data") {
      if (wav.container == "RIFF") wav.dataSize = size;
      wav.samples.resize(size / 4);
      std::memcpy(wav.samples.data(), &bytes[body], wav.samples.size() * 4);
      wav.valid = true;
    } else if (id == "LIST" && size >= 4 && std::memcmp(&bytes[body], "INFO", 4) == 0) {
      for (size_t entry = body + 4; entry + 8 <= body + size;) {
        const uint32_t length = u32(entry + 4);
        if (std::memcmp(&bytes[entry], "ICMT", 4) == 0)
          wav.comment.assign(&bytes[entry + 8], strnlen(&bytes[entry + 8], length));
        entry += 8 + length + (length & 1);
      }
    }
    at = body + size + (size & 1);
  }
  return wav;
}
