// The per-process scratch folder behind ScratchPath.
#include "tests/support/scratch_files.h"

#include <unistd.h>

#include <filesystem>

namespace {

class ScratchFolder {
 public:
  ScratchFolder() : path_(std::filesystem::temp_directory_path() / ("wavelore-tests-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    // The error_code overload does not throw on a file system error, which would end the process
    // in a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

std::string ScratchPath(const std::string& name) {
  // A static local is destroyed at normal exit, and that removes the folder.
  static const ScratchFolder folder;
  return (folder.Path() / name).string();
}
