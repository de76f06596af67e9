// Whether a finished file can be put at a name, checked before a run and at commit.
#include "host/core/commit_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "host/core/path_pieces.h"

namespace lumet {

namespace {

CommitProblem Problem(int error, const std::string& reason) { return {error, reason}; }

// The longest file name the folder's file system takes.
size_t LongestName(const std::string& folder) {
  errno = 0;
  const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
  return longest > 0 ? size_t(longest) : size_t(NAME_MAX);
}

}  // namespace

CommitProblem ProblemPutting(const std::string& target, size_t temporaryNameLength) {
  const std::string folder = FolderOf(target);
  struct stat folderInfo {};
  if (stat(folder.c_str(), &folderInfo) != 0) {
    const int error = errno;
    return Problem(error, "the folder " + folder + ": " + std::strerror(error));
  }
  if (!S_ISDIR(folderInfo.st_mode)) return Problem(ENOTDIR, "the folder " + folder + ": " + std::strerror(ENOTDIR));

  const std::string name = FileNameOf(target);
  const size_t longest = LongestName(folder);
  if (name.size() > longest) {
    return Problem(ENAMETOOLONG, "the name is " + std::to_string(name.size()) + " bytes long, more than the " +
                                     std::to_string(longest) + " the folder " + folder + " allows");
  }
  if (temporaryNameLength > longest) {
    return Problem(ENAMETOOLONG, "the folder " + folder + " allows names of " + std::to_string(longest) +
                                     " bytes, too short for a temporary file");
  }
  const size_t longestPath = std::max(target.size(), folder.size() + 1 + temporaryNameLength);
  if (longestPath >= PATH_MAX) {
    return Problem(ENAMETOOLONG,
                   "the path is longer than the " + std::to_string(PATH_MAX - 1) + " bytes a path may have");
  }

  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    const int error = errno;
    return Problem(error, "cannot write in the folder " + folder + ": " + std::strerror(error));
  }
  // In a sticky folder (/tmp) a file may be replaced only by its owner, the
  // folder's owner or root.
  struct stat targetInfo {};
  if ((folderInfo.st_mode & S_ISVTX) != 0 && lstat(target.c_str(), &targetInfo) == 0) {
    const uid_t user = geteuid();
    if (user != 0 && targetInfo.st_uid != user && folderInfo.st_uid != user) {
      return Problem(EPERM, std::string(std::strerror(EPERM)) + " (the file belongs to another user and the folder " +
                                folder + " is sticky)");
    }
  }
  return {};
}

}  // namespace lumet
