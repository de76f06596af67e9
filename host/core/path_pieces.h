// The pieces of a file's path: the folder it names the file in and the file's
// own name. Every command cuts its paths here, so all cut them alike.
#pragma once

#include <string>

namespace lumet {

// The folder a path names its file in ("." for a bare name, "/" for a file at the root).
std::string FolderOf(const std::string& path);

// The file's own name: what follows the last '/' ("run.csv" for "out/run.csv").
std::string FileNameOf(const std::string& path);

}  // namespace lumet
