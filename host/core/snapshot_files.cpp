// Snapshots the toolbox takes for a command, written through the output rules.
#include "host/core/snapshot_files.h"

#include <signal.h>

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
            sigset_t stops, previous;
            sigemptyset(&stops);
            for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, signal);
            sigprocmask(SIG_BLOCK, &stops, &previous);
            bool written = true;
            try {
              WriteSnapshot(runFiles, path, frame);
            } catch (const std::runtime_error& failure) {
              reason = failure.what();
              written = false;
            }
            sigprocmask(SIG_SETMASK, &previous, nullptr);
            return written;
          })) {}

SnapshotFiles::~SnapshotFiles() { toolbox::SetSnapshotWriter(std::move(previous_)); }

}  // namespace lumet
