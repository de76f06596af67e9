// Placeholders until the entry layer lands; its owner deletes this file.
#include "entry/extension_classes.h"
#include "entry/selector_blocks.h"

HostServiceTable* gHostServices = nullptr;
extern "C" __attribute__((visibility("default"))) int32_t Main1(int16_t, void*, HostServiceTable* table) {
  gHostServices = table;
  return 0;
}
