// Snapshots the toolbox takes for a command, written through the output rules.
#include "host/core/snapshot_files.h"

#include "host/threads/stop_signals.h"

namespace lumet {

void WriteSnapshot(const OutputSet& runFiles, const std::string& path, const toolbox::Framebuffer& frame) {
  OutputSet files;
  files.AddInputsOf(runFiles);
  OutputFile& file = files.AddOutput(path, "snapshot");
  if (const int error = toolbox::WritePng(frame, file.Open())) file.Fail(error);
  files.Commit();
}

SnapshotFiles::SnapshotFiles(const OutputSet& runFiles)
    : previous_(toolbox::SetSnapshotWriter(
          [&runFiles](const toolbox::Framebuffer& frame, const std::string& path, std::string& reason) {
            // A stop signal waits until the snapshot is in place, so none leaves a temporary behind.
            StopSignalsHeld held;
            try {
              WriteSnapshot(runFiles, path, frame);
            } catch (const std::runtime_error& failure) {
              reason = failure.what();
              return false;
            }
            return true;
          })) {}

SnapshotFiles::~SnapshotFiles() { toolbox::SetSnapshotWriter(std::move(previous_)); }

}  // namespace lumet
