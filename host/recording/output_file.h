// An output file written under a temporary name beside its final one and
// renamed into place only when complete; "-" stands for standard output.
#pragma once

#include <cstdio>
#include <string>

namespace lumet {

class OutputFile {
 public:
  // tag tells apart several temporary files for one path.
  explicit OutputFile(std::string path, const std::string& tag = "part");
  ~OutputFile();  // removes the temporary file unless Commit succeeded
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool IsStandardOutput() const { return path_ == "-"; }
  const std::string& Path() const { return path_; }
  const std::string& TemporaryPath() const { return temporary_; }

  // Opens the temporary file for writing (standard output for "-"); throws
  // std::runtime_error with a message naming the file on failure.
  std::FILE* Open();
  // Closes (flushes standard output) and renames into place; throws on failure.
  void Commit();
  // Closes and removes the temporary file (its contents went elsewhere).
  void Discard();

 private:
  std::string path_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
  bool committed_ = false;
};

// The temporary name used beside path while it is being written.
std::string TemporaryNameFor(const std::string& path, const std::string& tag);

}  // namespace lumet
