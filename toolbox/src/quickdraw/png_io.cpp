// PNG files of framebuffers, written and read with libpng: snapshots a person
// can open, and golden images tests compare with.
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "toolbox/framebuffer.h"

namespace toolbox {
namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

bool WritePng(const Framebuffer& frame, const std::string& path) {
  if (frame.width <= 0 || frame.height <= 0) return false;
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_byte> row(size_t(frame.width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, png_uint_32(frame.width), png_uint_32(frame.height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t v = 0; v < frame.height; ++v) {
    for (int32_t h = 0; h < frame.width; ++h) {
      uint32_t pixel = frame.At(h, v);
      row[size_t(h) * 3] = png_byte(pixel >> 16);
      row[size_t(h) * 3 + 1] = png_byte(pixel >> 8);
      row[size_t(h) * 3 + 2] = png_byte(pixel);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool ReadPng(const std::string& path, Framebuffer& frame) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_BGRA;
  Framebuffer read(int32_t(image.width), int32_t(image.height));
  if (!png_image_finish_read(&image, nullptr, read.pixels.data(), int32_t(image.width) * 4, nullptr)) {
    png_image_free(&image);
    return false;
  }
  for (uint32_t& pixel : read.pixels) pixel &= 0x00FFFFFF;
  frame = std::move(read);
  return true;
}

}  // namespace toolbox
