// The pixel store behind every window: 32-bit XRGB pixels (0x00RRGGBB), rows of
// `stride` pixels. Drawing writes here; presenters and snapshots read it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace toolbox {

struct Framebuffer {
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;  // pixels per row (not bytes)
  std::vector<uint32_t> pixels;

  Framebuffer() = default;
  Framebuffer(int32_t w, int32_t h, uint32_t fill = 0x00FFFFFF)
      : width(w), height(h), stride(w), pixels(size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0), fill) {}

  bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  uint32_t& At(int32_t x, int32_t y) { return pixels[size_t(y) * size_t(stride) + size_t(x)]; }
  uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(stride) + size_t(x)]; }
};

// Takes a snapshot: the framebuffer as an 8-bit RGB PNG file under path,
// through the snapshot writer installed (snapshot_writer.h); false when it was
// not written, with the reason in SnapshotFailure().
bool WritePng(const Framebuffer& frame, const std::string& path);

// Writes the framebuffer as an 8-bit RGB PNG to an open stream, every write
// checked and the stream flushed at the end; prints nothing. Answers 0, or the
// errno of the write that failed (EIO when the PNG library itself failed).
int WritePng(const Framebuffer& frame, std::FILE* stream);

// Reads an RGB or RGBA PNG file back into a framebuffer (tests compare with it).
bool ReadPng(const std::string& path, Framebuffer& frame);

}  // namespace toolbox
