// The Resource Manager: a chain of open resource files searched for typed,
// numbered resources that are handed out as handles.
#pragma once

#include "toolbox/types.h"

// The file format is in toolbox/resource_file.h, the layouts of the resource
// types the toolbox reads in toolbox/resource_layouts.h.

constexpr OSErr resFNotFound = -193;  // no such open resource file, or none is current
constexpr OSErr mapReadErr = -199;    // the file is not a well-formed resource file

// Opens a resource file, puts it first in the chain and makes it current.
// Returns its reference number, or -1 (ResError says why: fnfErr, mapReadErr).
// Opening a file that is already open returns its reference number again and
// makes it current.
int16_t OpenResourceFile(const char* path);

// Closes the file and releases every resource handle of it that is not
// detached. When it was current, the next file down the chain (opened before
// it) becomes current, or else the first file of the chain, or none.
void CloseResFile(int16_t refNum);

// The current file's reference number, -1 when no file is open.
int16_t CurResFile();

// Makes an open file current; an unknown reference number changes nothing and
// sets ResError to resFNotFound.
void UseResFile(int16_t refNum);

// The resource from the current file only; null when it has none (resNotFound).
// A resource is loaded once: later calls return the same handle until it is
// released or detached.
Handle Get1Resource(ResType type, int16_t id);

// The resource from the first file that has it, searching from the current
// file down the chain towards the files opened before it.
Handle GetResource(ResType type, int16_t id);

// String `index` (from 1) of the 'STR#' resource `id` found in the chain as
// GetResource searches it; an empty string when the list is missing, the index
// is out of range, or the list's bytes end before that string.
void GetIndString(Str255 out, int16_t id, int16_t index);

// The handle stops being a resource and belongs to the caller, who disposes of
// it with the resource allocator's dispose procedure (DisposeResourceHandle, or
// the host's DisposeHandle once the host installed its allocator). A handle that
// is no resource sets ResError to resNotFound.
void DetachResource(Handle resource);

// Disposes of a resource handle; the next Get1Resource loads the resource afresh.
void ReleaseResource(Handle resource);

// The length of the resource's data while the handle is a resource; -1 (and
// ResError resNotFound) for any other handle.
int32_t GetMaxResourceSize(Handle resource);

// The result of the last Resource Manager call.
OSErr ResError();

// Where resource handles come from. The host installs its own handle services
// so that resource handles are host handles; null procedures restore the
// default, which allocates a malloc-backed master pointer and block. Install
// before opening files: each loaded handle remembers the procedure that
// disposes of it, but a detached handle must be freed by the caller with the
// allocator that was installed when it was loaded.
using ResourceNewHandleProc = Handle (*)(int32_t size);
using ResourceDisposeHandleProc = void (*)(Handle handle);
void SetResourceAllocator(ResourceNewHandleProc newHandle, ResourceDisposeHandleProc disposeHandle);

// Disposes of a handle with the installed allocator's dispose procedure; null
// does nothing.
void DisposeResourceHandle(Handle handle);
