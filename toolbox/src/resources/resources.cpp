// The Resource Manager: open files in a chain, most recently opened first, with
// each file's resources loaded into handles on first use.
#include "toolbox/resources.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "toolbox/pascal_text.h"
#include "toolbox/resource_file.h"

namespace {

// Keeps the open resource files in a chain and hands out handles to copies of their resources.
// Opening a file parses all of it into entries; a handle is allocated and filled when Get1Resource
// or GetResource first asks for it, and later requests return the same one until it is released,
// detached or its file is closed. Searches by type and ID start at the current file, which
// opening, UseResFile and closing can change. The chain, the current file, the last error and the
// allocator pair are globals shared by these functions.
struct LoadedResource {
  ResourceEntry entry;
  Handle handle = nullptr;
  ResourceDisposeHandleProc dispose = nullptr;  // the procedure that frees handle
};

struct OpenFile {
  int16_t refNum = 0;
  std::string path;
  std::vector<LoadedResource> resources;
};

// A handle takes two allocations: the cell that holds the pointer, then the block it points to. A
// size of 0 still gets one byte, because malloc(0) may return null and Load would take that for a
// lack of memory.
Handle DefaultNewHandle(int32_t size) {
  Handle handle = static_cast<Handle>(std::malloc(sizeof(Ptr)));
  if (handle == nullptr) return nullptr;
  *handle = static_cast<Ptr>(std::malloc(size > 0 ? size_t(size) : 1));
  if (*handle == nullptr) {
    std::free(handle);
    return nullptr;
  }
  return handle;
}

void DefaultDisposeHandle(Handle handle) {
  if (handle == nullptr) return;
  std::free(*handle);
  std::free(handle);
}

std::vector<OpenFile> chain;  // front: the file opened last
int16_t currentRefNum = -1;
int16_t nextRefNum = 1;
OSErr lastError = noErr;
ResourceNewHandleProc newHandleProc = DefaultNewHandle;
ResourceDisposeHandleProc disposeHandleProc = DefaultDisposeHandle;

std::vector<OpenFile>::iterator FindFile(int16_t refNum) {
  return std::find_if(chain.begin(), chain.end(), [refNum](const OpenFile& file) { return file.refNum == refNum; });
}

LoadedResource* FindInFile(OpenFile& file, ResType type, int16_t id) {
  for (LoadedResource& resource : file.resources)
    if (resource.entry.type == type && resource.entry.id == id) return &resource;
  return nullptr;
}

LoadedResource* FindByHandle(Handle handle) {
  if (handle == nullptr) return nullptr;
  for (OpenFile& file : chain)
    for (LoadedResource& resource : file.resources)
      if (resource.handle == handle) return &resource;
  return nullptr;
}

// The resource in the chain from the current file down; sets lastError.
LoadedResource* FindInChain(ResType type, int16_t id) {
  // Files in front of the current one are passed over: with A opened before B and A made current,
  // a resource held only by B yields resNotFound.
  auto file = FindFile(currentRefNum);
  if (file == chain.end()) {
    lastError = resFNotFound;
    return nullptr;
  }
  for (; file != chain.end(); ++file) {
    if (LoadedResource* resource = FindInFile(*file, type, id)) {
      lastError = noErr;
      return resource;
    }
  }
  lastError = resNotFound;
  return nullptr;
}

Handle Load(LoadedResource* resource) {
  if (resource == nullptr) return nullptr;
  if (resource->handle != nullptr) return resource->handle;
  const std::string& data = resource->entry.data;
  Handle handle = newHandleProc(int32_t(data.size()));
  if (handle == nullptr || *handle == nullptr) {
    lastError = memFullErr;
    return nullptr;
  }
  // The entry keeps its own bytes, so edits made through the handle don't reach them, and loading
  // again after a release starts from the file's contents.
  if (!data.empty()) std::memcpy(*handle, data.data(), data.size());
  resource->handle = handle;
  // Remembered per resource because SetResourceAllocator may change the pair before this handle is
  // freed.
  resource->dispose = disposeHandleProc;
  lastError = noErr;
  return handle;
}

void Unload(LoadedResource& resource) {
  if (resource.handle != nullptr) resource.dispose(resource.handle);
  resource.handle = nullptr;
}

}  // namespace

int16_t OpenResourceFile(const char* path) {
  if (path == nullptr) {
    lastError = fnfErr;
    return -1;
  }
  // Paths are compared as text; a file already open becomes current but keeps its place in the
  // chain.
  for (OpenFile& file : chain) {
    if (file.path == path) {
      currentRefNum = file.refNum;
      lastError = noErr;
      return file.refNum;
    }
  }
  struct stat info {};
  // A directory or device is refused like a missing path, with fnfErr; a regular file that can't
  // be read or parsed gives mapReadErr.
  if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) {
    lastError = fnfErr;
    return -1;
  }
  std::vector<ResourceEntry> entries;
  if (!ReadResourceFile(path, entries, nullptr)) {
    lastError = mapReadErr;
    return -1;
  }
  OpenFile file;
  file.refNum = nextRefNum++;
  file.path = path;
  for (ResourceEntry& entry : entries) file.resources.push_back(LoadedResource{std::move(entry)});
  chain.insert(chain.begin(), std::move(file));
  currentRefNum = chain.front().refNum;
  lastError = noErr;
  return currentRefNum;
}

void CloseResFile(int16_t refNum) {
  auto file = FindFile(refNum);
  if (file == chain.end()) {
    lastError = resFNotFound;
    return;
  }
  // Handles still attached are freed here, so callers must not use them afterwards; detached ones
  // survive.
  for (LoadedResource& resource : file->resources) Unload(resource);
  file = chain.erase(file);
  // After the erase, file points to the next older file, which takes over if the closed one was
  // current. Closing the oldest falls back to the newest, or to -1 when none is left.
  if (refNum == currentRefNum) {
    if (file != chain.end())
      currentRefNum = file->refNum;
    else
      currentRefNum = chain.empty() ? -1 : chain.front().refNum;
  }
  lastError = noErr;
}

int16_t CurResFile() { return currentRefNum; }

void UseResFile(int16_t refNum) {
  if (FindFile(refNum) == chain.end()) {
    lastError = resFNotFound;
    return;
  }
  currentRefNum = refNum;
  lastError = noErr;
}

Handle Get1Resource(ResType type, int16_t id) {
  auto file = FindFile(currentRefNum);
  if (file == chain.end()) {
    lastError = resFNotFound;
    return nullptr;
  }
  LoadedResource* resource = FindInFile(*file, type, id);
  if (resource == nullptr) {
    lastError = resNotFound;
    return nullptr;
  }
  return Load(resource);
}

Handle GetResource(ResType type, int16_t id) { return Load(FindInChain(type, id)); }

void GetIndString(Str255 out, int16_t id, int16_t index) {
  // Set before the lookup, so each early return leaves an empty Pascal string.
  out[0] = 0;
  const LoadedResource* list = FindInChain(FourCharCode("STR#"), id);
  if (list == nullptr || index < 1) return;
  // Read from the file's copy of the list, bounded by its length, so a list
  // that claims more strings than it holds yields an empty string.
  const std::string& data = list->entry.data;
  if (data.size() < 2) return;
  const int count = int16_t((uint8_t(data[0]) << 8) | uint8_t(data[1]));
  if (index > count) return;
  size_t at = 2;
  // Strings sit back to back, each a length byte and its text. To reach the third after lengths 3
  // and 5, the offset goes from 2 to 6 to 12.
  for (int skipped = 1; skipped < index; ++skipped) {
    if (at >= data.size()) return;
    at += 1 + uint8_t(data[at]);
  }
  if (at >= data.size()) return;
  const size_t length = uint8_t(data[at]);
  if (length > data.size() - at - 1) return;
  ToPascal(data.substr(at + 1, length), out);
}

void DetachResource(Handle resource) {
  LoadedResource* loaded = FindByHandle(resource);
  if (loaded == nullptr) {
    lastError = resNotFound;
    return;
  }
  // Cuts the link without freeing: the block now belongs to the caller, and the next request loads
  // a fresh handle.
  loaded->handle = nullptr;
  lastError = noErr;
}

void ReleaseResource(Handle resource) {
  LoadedResource* loaded = FindByHandle(resource);
  if (loaded == nullptr) {
    lastError = resNotFound;
    return;
  }
  Unload(*loaded);
  lastError = noErr;
}

int32_t GetMaxResourceSize(Handle resource) {
  const LoadedResource* loaded = FindByHandle(resource);
  if (loaded == nullptr) {
    lastError = resNotFound;
    return -1;
  }
  lastError = noErr;
  return int32_t(loaded->entry.data.size());
}

OSErr ResError() { return lastError; }

void SetResourceAllocator(ResourceNewHandleProc newHandle, ResourceDisposeHandleProc disposeHandle) {
  // If either procedure is null both defaults return, so allocation and disposal stay a matching
  // pair.
  if (newHandle == nullptr || disposeHandle == nullptr) {
    newHandleProc = DefaultNewHandle;
    disposeHandleProc = DefaultDisposeHandle;
  } else {
    newHandleProc = newHandle;
    disposeHandleProc = disposeHandle;
  }
}

void DisposeResourceHandle(Handle handle) {
  if (handle != nullptr) disposeHandleProc(handle);
}
