// Loading and releasing the extension's resources: string lists, menus and the
// dialog. Every release routine leaves its variable null.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// A detached copy of resource (type, id) from the current resource file, kept
// with the host; when it is missing, an alert naming the type and ID, and null.
Handle LoadResourceCopy(ResType type, int16_t id);

// LoadResourceCopy of the 'STR#' resource id.
Handle LoadStringList(int16_t id);

// The menu id, detached so that it belongs to the caller; null, silently, when missing.
MenuRef LoadMenuCopy(int16_t menuId);

// Each releases what the variable holds, if anything, and sets it to null.
void ReleaseHandle(Handle& block);
void ReleaseMenu(MenuRef& menu);
void ReleaseDialog(DialogRef& dialog);
