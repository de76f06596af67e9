// Puts several finished files in place at once, all of them or none: a run's
// outputs appear together, or every old file stays as it was.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lumet {

struct Replacement {
  std::string temporary;  // a complete file, in the same folder as target
  std::string target;     // the name it takes
};

// A fresh, unused name for a backup in the folder given.
using BackupNameSource = std::function<std::string(const std::string& folder)>;

// Renames every temporary to its target. First every target is checked to be
// a name a file may take (absent, a regular file, or a link, which is replaced
// itself). With more than one replacement, each existing target is then
// hard-linked to a backup beside it, and when a rename fails, the targets
// renamed before it are put back from their backups (or removed when they were
// new). Last, the folders of the targets are synced. Throws OutputError naming
// the target and the reason; every target is then as it was, and the
// temporaries are still there for the caller to remove.
void ReplaceTogether(const std::vector<Replacement>& replacements, const BackupNameSource& backupName);

}  // namespace lumet
