// Resource files shared by the hosts of one process: the toolbox hands out one
// reference number per open file, so a file is closed only when the last host
// that opened it lets go.
#pragma once

#include <cstdint>
#include <string>

namespace lumet {

constexpr int16_t NoResourceFile = -1;

// Opens the file (first in the chain, current) or counts one more user of it;
// NoResourceFile when it cannot be opened.
int16_t OpenSharedResourceFile(const std::string& path);
// Counts one user less; the last one closes the file.
void CloseSharedResourceFile(int16_t file);

}  // namespace lumet
