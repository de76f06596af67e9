// dlopen of the bundle's code, lookup of Main1, and the resource file.
#include "host/core/bundle_loader.h"

#include <dlfcn.h>

#include <filesystem>

#include "host/core/host.h"
#include "host/core/shared_resource_files.h"

namespace lumet {
namespace {

// Turns a bundle folder into a loaded library, its Main1 entry and an open resource file, and
// closes them again. OpenBundle checks the paths first, then opens the code, then the resources.
// Every failure after dlopen drops the library reference before Fail throws, so the caller is
// never left with a half-open bundle.
[[noreturn]] void Fail(const std::string& bundlePath, const std::string& reason) {
  throw BundleError("cannot load bundle " + bundlePath + ": " + reason);
}

}  // namespace

LoadedBundle OpenBundle(const std::string& bundlePath) {
  namespace fs = std::filesystem;
  // With an error code the file checks return false instead of throwing, so an unreadable path is
  // reported as a BundleError too.
  std::error_code error;
  if (!fs::is_directory(bundlePath, error)) Fail(bundlePath, "no such bundle folder");
  fs::path code = fs::path(bundlePath) / BundleCodePath;
  fs::path resources = fs::path(bundlePath) / BundleResourcePath;
  if (!fs::is_regular_file(code, error)) Fail(bundlePath, std::string(BundleCodePath) + " is missing");

  LoadedBundle bundle;
  bundle.path = bundlePath;
  // RTLD_NODELETE: the extension's static object and the procedures it hands
  // to the host outlive the host's reference.
  bundle.library = dlopen(code.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (bundle.library == nullptr) {
    const char* reason = dlerror();
    Fail(bundlePath, reason != nullptr ? reason : "dlopen failed");
  }
  bundle.main1 = reinterpret_cast<Main1Proc>(dlsym(bundle.library, "Main1"));
  if (bundle.main1 == nullptr) {
    dlclose(bundle.library);
    Fail(bundlePath, "the code exports no Main1");
  }
  bundle.resourceFile = OpenSharedResourceFile(resources.string());
  if (bundle.resourceFile == NoResourceFile) {
    dlclose(bundle.library);
    Fail(bundlePath, "cannot open its resource file " + std::string(BundleResourcePath));
  }
  return bundle;
}

void CloseBundle(LoadedBundle& bundle) {
  if (bundle.resourceFile != NoResourceFile) CloseSharedResourceFile(bundle.resourceFile);
  if (bundle.library != nullptr) dlclose(bundle.library);
  // Back to the empty state, so a second call finds no library to close.
  bundle = {};
}

std::string BundleDisplayName(const std::string& bundlePath) {
  std::filesystem::path path(bundlePath);
  // A path with a trailing slash has an empty last part: "x/Wavelore.bundle/" first becomes
  // "x/Wavelore.bundle", whose stem is "Wavelore".
  if (!path.has_filename()) path = path.parent_path();
  return path.stem().string();
}

}  // namespace lumet
