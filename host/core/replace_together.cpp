// Puts several finished files in place at once, all of them or none.
//
// A rename replaces one file atomically, but a run with several outputs makes
// several renames. Each target that exists is hard-linked to a backup first,
// so that when a later rename fails the earlier targets can be put back
// exactly (same file, same inode). A file system without hard links leaves a
// target without a backup; such targets are renamed last, after every rename
// that could still be undone.
#include "host/core/replace_together.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/core/commit_checks.h"
#include "host/core/output_set.h"
#include "host/core/path_pieces.h"

namespace lumet {

namespace {

constexpr int BackupAttempts = 16;

struct Step {
  const Replacement* replacement = nullptr;
  bool existed = false;  // the target was there before
  std::string backup;    // a hard link to the old target, or empty
};

[[noreturn]] void Fail(const std::string& text, int error) {
  OutputError failure(text);
  failure.error = error;
  throw failure;
}

[[noreturn]] void FailWithReason(const char* what, const std::string& target, int error) {
  Fail(std::string(what) + " " + target + ": " + std::strerror(error), error);
}

// Whether the target exists; throws when a file may not take its name or
// this process may not put one there.
bool CheckReplaceable(const Replacement& replacement) {
  const std::string& target = replacement.target;
  if (const CommitProblem problem = ProblemPutting(target, FileNameOf(replacement.temporary).size()); problem.error)
    Fail("cannot replace " + target + ": " + problem.reason, problem.error);
  struct stat info {};
  if (lstat(target.c_str(), &info) != 0) {
    if (errno == ENOENT) return false;
    FailWithReason("cannot replace", target, errno);
  }
  if (S_ISDIR(info.st_mode)) FailWithReason("cannot replace", target, EISDIR);
  if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
    Fail("cannot replace " + target + ": it is not a regular file", EEXIST);
  return true;
}

// A hard link to target under a fresh name beside it, or empty where the file
// system has none to give. Throws for any other failure.
std::string MakeBackup(const std::string& target, const BackupNameSource& backupName) {
  const std::string folder = FolderOf(target);
  for (int attempt = 0; attempt < BackupAttempts; ++attempt) {
    const std::string name = backupName(folder);
    if (link(target.c_str(), name.c_str()) == 0) return name;
    if (errno == EEXIST) continue;
    if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK) return "";
    FailWithReason("cannot keep a backup of", target, errno);
  }
  FailWithReason("cannot keep a backup of", target, EEXIST);
}

void RemoveBackups(const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (!step.backup.empty()) unlink(step.backup.c_str());
  }
}

// The renamed targets as they were: the old file back from its backup, a new one removed.
void PutBack(const std::vector<Step>& renamed) {
  for (auto step = renamed.rbegin(); step != renamed.rend(); ++step) {
    const std::string& target = step->replacement->target;
    if (!step->backup.empty()) {
      std::rename(step->backup.c_str(), target.c_str());
    } else if (!step->existed) {
      unlink(target.c_str());
    }
  }
}

// Makes the renames themselves last; a file system that cannot sync a folder
// (some answer EINVAL) has nothing more to do.
void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

void ReplaceTogether(const std::vector<Replacement>& replacements, const BackupNameSource& backupName) {
  std::vector<Step> steps;
  for (const Replacement& replacement : replacements)
    steps.push_back({&replacement, CheckReplaceable(replacement), {}});

  std::vector<Step> renamed;
  try {
    // One rename alone replaces all or nothing by itself.
    if (steps.size() > 1) {
      for (Step& step : steps) {
        if (step.existed) step.backup = MakeBackup(step.replacement->target, backupName);
      }
      std::stable_partition(steps.begin(), steps.end(),
                            [](const Step& step) { return !step.existed || !step.backup.empty(); });
    }
    for (const Step& step : steps) {
      if (std::rename(step.replacement->temporary.c_str(), step.replacement->target.c_str()) != 0)
        FailWithReason("cannot replace", step.replacement->target, errno);
      renamed.push_back(step);
    }
  } catch (...) {
    PutBack(renamed);
    RemoveBackups(steps);
    throw;
  }
  RemoveBackups(steps);
  std::vector<std::string> folders;
  for (const Step& step : steps) {
    const std::string folder = FolderOf(step.replacement->target);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  for (const std::string& folder : folders) SyncFolder(folder);
}

}  // namespace lumet
