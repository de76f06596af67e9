// What every lumet process settles before it does anything else: the three
// standard descriptors open, and a file-size limit reported as a write error.
#pragma once

namespace lumet {

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null (standard
// input for reading, the others for writing), so that no file the command
// opens takes its number and receives text meant for the terminal; and ignores
// SIGXFSZ, so that a write past the file-size limit (ulimit -f) fails with
// EFBIG as any write error, instead of ending the process with a temporary
// left behind.
void SettleProcessStart();

}  // namespace lumet
