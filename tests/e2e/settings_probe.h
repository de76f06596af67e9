// Asks an instance to open its settings (selector 16) where the dialog must not
// open: memory and the extension's resources fail loudly meanwhile, so an
// opening dialog would show in the answer or the alerts.
#pragma once

#include <gtest/gtest.h>

#include "extension/support/host_link.h"
#include "host/core/host.h"
#include "lumet/selectors.h"

inline void OpenSettingsExpectingNothing(lumet::Host& host, Handle instance) {
  host.ThrowFromService(host::NewHandleSlot, true);
  host.ThrowFromService(host::UseExtensionResourcesSlot, true);
  OpenSettingsBlock block{instance, 1};
  EXPECT_EQ(host.Call(16, &block), 0);
  host.ThrowFromService(host::UseExtensionResourcesSlot, false);
  host.ThrowFromService(host::NewHandleSlot, false);
}
