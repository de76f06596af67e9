// Whether a finished file can be put at a name: the checks a commit makes
// when it renames, made before a run as well, so a run never ends refused.
#pragma once

#include <string>

namespace lumet {

// Why this process could not rename a temporary of nameLength bytes, made in
// target's folder, over target; error 0 when nothing stands in the way.
struct CommitProblem {
  int error = 0;       // the errno a commit would meet
  std::string reason;  // one line saying why, naming the folder when it is the folder's fault
};

// The name's length and the temporary's against the folder's limits (a name
// of its file system, a whole path), the folder writable by this user, and an
// existing target one this user may replace (in a sticky folder, only the
// owner of the file or of the folder may). A target that exists as something
// other than a file is for the caller to refuse.
CommitProblem ProblemPutting(const std::string& target, size_t temporaryNameLength);

}  // namespace lumet
