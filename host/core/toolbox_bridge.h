// The host's one point of contact with the toolbox: resource files, the
// platform's memory result code, and text conversion for the terminal.
#pragma once

#include <string>
#include <string_view>

#include "toolbox/types.h"

namespace lumet {

constexpr int16_t NoResourceFile = -1;

// Opens a resource file and puts it on top of the resource chain; answers its
// reference number or NoResourceFile.
int16_t OpenResourceFileAt(const std::string& path);
void CloseResourceFileRef(int16_t file);
int16_t CurrentResourceFile();
void UseResourceFile(int16_t file);

// String `index` (from 1) of 'STR#' `listId` in that file alone, as Mac OS
// Roman bytes; empty when there is none.
std::string ResourceFileString(int16_t file, int16_t listId, int16_t index);

// The platform's MemError, as the host's memory services report it.
void ReportMemError(OSErr error);
OSErr CurrentMemError();

// Makes the toolbox allocate resource data as handles of the current host.
void InstallHostResourceAllocator();

std::string MacRomanToUtf8(std::string_view macRoman);
std::string Utf8ToMacRoman(std::string_view utf8);

}  // namespace lumet
