// Placeholder until the host core lands; its owner deletes this file.
#include <type_traits>

#include "core/service_registry.h"

namespace lumet {
void RegisterService(int, void*, const char*) {}
}  // namespace lumet
