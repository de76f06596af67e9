// The shared host fixture.
#include "tests/support/host_fixture.h"

#include "host/core/service_registry.h"
#include "tests/support/test_paths.h"

void RecordServiceTable(lumet::Host& host) { gHostServices = host.ServiceTable(); }

void HostFixture::LoadHost(lumet::HostSettings settings, int16_t extensionRef) {
  // The scope was built from the old host, so it goes first.
  scope_.reset();
  host_.reset();
  host_ = std::make_unique<lumet::Host>(settings);
  // Set before Load, so the checking already holds while the bundle loads.
  host_->Heap().SetCheckingMode(true);
  host_->SetExtensionRef(extensionRef);
  host_->Load(BundlePath());
  scope_ = std::make_unique<lumet::Host::Scope>(*host_);
  RecordServiceTable(*host_);
}

void HostFixture::TearDown() {
  scope_.reset();
  host_.reset();
  // Cleared so that no later call goes through the table of a destroyed host.
  gHostServices = nullptr;
}
