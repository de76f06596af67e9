// Opens an extension bundle the way the host does: the bundle's code with its
// one export Main1, and its resource file.
#pragma once

#include <string>

#include "lumet/selectors.h"

namespace lumet {

// Where a bundle keeps its pieces, relative to the bundle folder.
inline constexpr const char* BundleCodePath = "Contents/Linux/wavelore.so";
inline constexpr const char* BundleResourcePath = "Contents/Resources/wavelore.rsrc";

struct LoadedBundle {
  std::string path;
  void* library = nullptr;
  Main1Proc main1 = nullptr;
  int16_t resourceFile = -1;
};

// Opens the code and the resource file (which ends on top of the resource
// chain, current). Throws BundleError: "cannot load bundle PATH: REASON".
LoadedBundle OpenBundle(const std::string& bundlePath);
// Closes the resource file and drops the host's reference to the code; the code
// itself stays mapped, as nothing of the extension is released on unloading.
void CloseBundle(LoadedBundle& bundle);

// The bundle name without its folder and extension ("Wavelore").
std::string BundleDisplayName(const std::string& bundlePath);

}  // namespace lumet
