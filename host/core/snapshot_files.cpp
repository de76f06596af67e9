// Snapshots the toolbox takes for a command, written through the output rules.
#include "host/core/snapshot_files.h"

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
            try {
              WriteSnapshot(runFiles, path, frame);
              return true;
            } catch (const std::runtime_error& failure) {
              reason = failure.what();
              return false;
            }
          })) {}

SnapshotFiles::~SnapshotFiles() { toolbox::SetSnapshotWriter(std::move(previous_)); }

}  // namespace lumet
