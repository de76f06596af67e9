// The files every lumet run reads besides those its command line names.
#include "host/core/program_files.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "host/core/bundle_loader.h"
#include "host/core/resource_location.h"
#include "toolbox/clock.h"

namespace lumet {

namespace {

// The shared library (or executable) that holds the code at address.
std::string FileHolding(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return "";
  char resolved[PATH_MAX];
  return realpath(info.dli_fname, resolved) != nullptr ? resolved : info.dli_fname;
}

// The running executable's own name (the kernel's link to it as a fallback).
std::string Executable() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  return length > 0 && size_t(length) < sizeof path ? std::string(path, size_t(length)) : "/proc/self/exe";
}

// Every file mapped into the process, as /proc/self/maps names them: the
// shared objects from the C library up, and any resource file mapped in. A
// file removed since it was mapped is left out.
std::vector<std::string> MappedFiles() {
  std::vector<std::string> files;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    // address, permissions, offset, device, inode, then the path (which may hold blanks)
    const size_t path = line.find('/');
    if (path == std::string::npos) continue;
    std::string name = line.substr(path);
    const std::string removed = " (deleted)";
    if (name.size() > removed.size() && name.compare(name.size() - removed.size(), removed.size(), removed) == 0)
      continue;
    if (std::find(files.begin(), files.end(), name) == files.end()) files.push_back(name);
  }
  return files;
}

}  // namespace

void AddProgramFiles(OutputSet& files, const std::string& bundlePath) {
  files.AddInput(Executable(), "the lumet executable");
  if (const std::string host = FileHolding(reinterpret_cast<const void*>(&AddProgramFiles)); !host.empty())
    files.AddInput(host, "the host's library");
  if (const std::string toolbox = FileHolding(reinterpret_cast<const void*>(&TickCount)); !toolbox.empty())
    files.AddInput(toolbox, "the toolbox's library");
  if (const std::string resources = FindHostResourceFile(); !resources.empty())
    files.AddInput(resources, "the host's resource file");
  files.AddInput(bundlePath + "/" + BundleCodePath, "the bundle's code");
  files.AddInput(bundlePath + "/" + BundleResourcePath, "the bundle's resource file");
  for (const std::string& mapped : MappedFiles()) files.AddInput(mapped, "the loaded file");
}

}  // namespace lumet
