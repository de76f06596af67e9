// An output file written under a temporary name beside its final one and
// renamed into place only when complete; "-" stands for standard output.
#include "host/recording/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace lumet {

// Collects a file's bytes under a temporary name in the same folder, so that Commit can put them
// in place with a plain rename. For out/a.csv, process 123 and tag part, that name is
// out/.a.csv.123.part. Open comes before writing, then Commit or Discard; the destructor removes a
// temporary file that was not committed. Standard output keeps temporary_ empty and is neither
// closed nor renamed.
std::string TemporaryNameFor(const std::string& path, const std::string& tag) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + name + "." + std::to_string(getpid()) + "." + tag;
}

OutputFile::OutputFile(std::string path, const std::string& tag) : path_(std::move(path)) {
  if (!IsStandardOutput()) temporary_ = TemporaryNameFor(path_, tag);
}

OutputFile::~OutputFile() {
  if (file_ != nullptr && !IsStandardOutput()) std::fclose(file_);
  if (!committed_ && !temporary_.empty()) std::remove(temporary_.c_str());
}

std::FILE* OutputFile::Open() {
  if (IsStandardOutput()) return file_ = stdout;
  file_ = std::fopen(temporary_.c_str(), "wb");
  if (file_ == nullptr) throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
  // The buffer has to be set before the first write to the stream.
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  return file_;
}

void OutputFile::Commit() {
  if (IsStandardOutput()) {
    std::fflush(stdout);
    committed_ = true;
    return;
  }
  const bool failed = (file_ != nullptr && (std::ferror(file_) || std::fclose(file_) != 0));
  file_ = nullptr;
  if (failed) throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
  // An existing file at path_ is replaced only here, after the close has written out the buffered
  // bytes.
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
  }
  // Stays false when anything above throws, so the destructor still removes the temporary file.
  committed_ = true;
}

void OutputFile::Discard() {
  if (file_ != nullptr && !IsStandardOutput()) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) std::remove(temporary_.c_str());
}

}  // namespace lumet
