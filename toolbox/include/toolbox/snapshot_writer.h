// Where the toolbox's snapshots go (an event script's `snapshot FILE`, screen
// captures): straight to the file named, or through a writer the program installs.
#pragma once

#include <functional>
#include <string>

#include "toolbox/framebuffer.h"

namespace toolbox {

// Writes frame as a PNG file under path; false with a one-line reason (naming
// the file) when it cannot. A program with rules of its own for the files it
// writes installs one, so that snapshots follow those rules too.
using SnapshotWriter = std::function<bool(const Framebuffer& frame, const std::string& path, std::string& reason)>;

// Installs writer for every snapshot from now on (an empty one writes straight
// to the file named); answers the one installed before.
SnapshotWriter SetSnapshotWriter(SnapshotWriter writer);

// Why the latest snapshot was not written, in one line; empty after one that was.
const std::string& SnapshotFailure();

}  // namespace toolbox
