// PNG files of framebuffers, written and read with libpng: snapshots a person
// can open, and golden images tests compare with.
//
// Every byte libpng writes goes through WriteBytes, so a failed write ends the
// image with the system's reason; libpng's own messages are kept, never printed.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "toolbox/framebuffer.h"
#include "toolbox/snapshot_writer.h"

namespace toolbox {
namespace {

// Turns framebuffers into 8-bit RGB PNG files and reads such files back into 0x00RRGGBB pixels.
// Writing by path goes to the installed writer or, without one, through WriteToFile to the stream
// version of WritePng, and the outcome is kept for SnapshotFailure. Inside the stream version,
// libpng errors travel by long jump, with the system's error number carried in the PngSink.
struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

// Where libpng's bytes go, and the first error on the way.
struct PngSink {
  std::FILE* stream = nullptr;
  int error = 0;
};

void WriteBytes(png_structp png, png_bytep data, size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  // Cleared first so that an old errno is not reported as this failure's reason; EIO stands in
  // when the short write sets none.
  errno = 0;
  if (std::fwrite(data, 1, length, sink->stream) != length) {
    sink->error = errno != 0 ? errno : EIO;
    png_error(png, "write");
  }
}

void FlushBytes(png_structp png) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  errno = 0;
  if (std::fflush(sink->stream) != 0) {
    sink->error = errno != 0 ? errno : EIO;
    png_error(png, "flush");
  }
}

// libpng requires that its error handler not return, so this jumps to the setjmp in WritePng.
void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

SnapshotWriter& InstalledWriter() {
  static SnapshotWriter writer;
  return writer;
}

std::string& LatestFailure() {
  static std::string failure;
  return failure;
}

// Without a writer installed: the file named, opened and written directly.
bool WriteToFile(const Framebuffer& frame, const std::string& path, std::string& reason) {
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  int error = file == nullptr ? errno : WritePng(frame, file.get());
  // Closed by hand because buffered bytes may fail only here; release keeps FileCloser from
  // closing the file again, and an earlier error wins over the one from closing.
  if (file != nullptr && std::fclose(file.release()) != 0 && error == 0) error = errno;
  if (error == 0) return true;
  reason = "cannot write " + path + ": " + std::strerror(error);
  return false;
}

}  // namespace

// The caller gets the former writer back and can reinstall it later; an empty writer brings back
// direct file writing.
SnapshotWriter SetSnapshotWriter(SnapshotWriter writer) {
  SnapshotWriter previous = std::move(InstalledWriter());
  InstalledWriter() = std::move(writer);
  return previous;
}

const std::string& SnapshotFailure() { return LatestFailure(); }

bool WritePng(const Framebuffer& frame, const std::string& path) {
  std::string reason;
  bool written = false;
  if (frame.width <= 0 || frame.height <= 0) {
    reason = "cannot write " + path + ": the picture is empty";
  } else {
    written = InstalledWriter() ? InstalledWriter()(frame, path, reason) : WriteToFile(frame, path, reason);
  }
  LatestFailure() = written ? "" : reason;
  return written;
}

int WritePng(const Framebuffer& frame, std::FILE* stream) {
  if (frame.width <= 0 || frame.height <= 0) return EINVAL;
  PngSink sink{stream, 0};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnPngError, OnPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return ENOMEM;
  }
  // Built before setjmp, so a jump back never skips its destructor.
  std::vector<png_byte> row(size_t(frame.width) * 3);
  // Failures in the libpng calls below come back here; without an error number from the sink, the
  // cause lay in libpng itself and is reported as EIO.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return sink.error != 0 ? sink.error : EIO;
  }
  png_set_write_fn(png, &sink, WriteBytes, FlushBytes);
  png_set_IHDR(png, info, png_uint_32(frame.width), png_uint_32(frame.height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t v = 0; v < frame.height; ++v) {
    for (int32_t h = 0; h < frame.width; ++h) {
      uint32_t pixel = frame.At(h, v);
      // Pixel 0x00336699 gives the bytes 0x33, 0x66, 0x99; the casts drop the higher bits.
      row[size_t(h) * 3] = png_byte(pixel >> 16);
      row[size_t(h) * 3 + 1] = png_byte(pixel >> 8);
      row[size_t(h) * 3 + 2] = png_byte(pixel);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  // Flushed while the jump target is still valid, so a failure of buffered bytes becomes the
  // return value.
  FlushBytes(png);
  png_destroy_write_struct(&png, &info);
  return 0;
}

bool ReadPng(const std::string& path, Framebuffer& frame) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // On a little-endian machine the bytes B, G, R, A form the number 0xAARRGGBB, and masking off
  // the alpha below leaves the framebuffer's layout.
  image.format = PNG_FORMAT_BGRA;
  Framebuffer read(int32_t(image.width), int32_t(image.height));
  if (!png_image_finish_read(&image, nullptr, read.pixels.data(), int32_t(image.width) * 4, nullptr)) {
    png_image_free(&image);
    return false;
  }
  for (uint32_t& pixel : read.pixels) pixel &= 0x00FFFFFF;
  // Replaced only after a complete read, so a failed one leaves the caller's frame as it was.
  frame = std::move(read);
  return true;
}

}  // namespace toolbox
