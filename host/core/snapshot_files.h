// Snapshots the toolbox takes for a command (an event script's `snapshot
// FILE`), written through the output rules like every other output.
#pragma once

#include <string>

#include "host/core/output_set.h"
#include "toolbox/framebuffer.h"
#include "toolbox/snapshot_writer.h"

namespace lumet {

// Writes frame as a PNG under path at once: refused (OutputRefused) when path is
// one of runFiles' inputs or not a regular file, else written to a temporary
// and put in place (OutputError).
void WriteSnapshot(const OutputSet& runFiles, const std::string& path, const toolbox::Framebuffer& frame);

// While one lives, every snapshot the toolbox takes goes through WriteSnapshot
// with the run's files, and a failure is its one line in SnapshotFailure().
class SnapshotFiles {
 public:
  explicit SnapshotFiles(const OutputSet& runFiles);
  ~SnapshotFiles();  // the writer installed before comes back
  SnapshotFiles(const SnapshotFiles&) = delete;
  SnapshotFiles& operator=(const SnapshotFiles&) = delete;

 private:
  toolbox::SnapshotWriter previous_;
};

}  // namespace lumet
