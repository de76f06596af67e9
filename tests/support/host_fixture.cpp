// The shared host fixture.
#include "support/host_fixture.h"

#include "core/service_registry.h"
#include "support/test_paths.h"

namespace {

void AcceptSwapper(uint16_t, BlockSwapProc) {}

}  // namespace

void StandInForServicesNotYetBuilt(lumet::Host& host) {
  if (!lumet::IsServiceImplemented(host::InstallBlockSwapperSlot)) {
    host.ServiceTable()->slots[host::InstallBlockSwapperSlot] = reinterpret_cast<void*>(&AcceptSwapper);
  }
}

void RecordServiceTable(lumet::Host& host) { gHostServices = host.ServiceTable(); }

void HostFixture::LoadHost(lumet::HostSettings settings, int16_t extensionRef) {
  scope_.reset();
  host_.reset();
  host_ = std::make_unique<lumet::Host>(settings);
  host_->Heap().SetCheckingMode(true);
  host_->SetExtensionRef(extensionRef);
  StandInForServicesNotYetBuilt(*host_);
  host_->Load(BundlePath());
  scope_ = std::make_unique<lumet::Host::Scope>(*host_);
  RecordServiceTable(*host_);
}

void HostFixture::TearDown() {
  scope_.reset();
  host_.reset();
  gHostServices = nullptr;
}
