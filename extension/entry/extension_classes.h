// The host-facing class chain: the root layer (selectors 0 to 5), the simulation
// layer (selectors 6 to 16) and Wavelore itself, whose operations the
// subsystems implement.
#pragma once

#include <cstdint>

#include "extension/settings/local_data.h"
#include "extension/support/host_link.h"

// The root holds the reference number and its services through HostLink, the
// part of the extension object that the floors below the entry see.
class LumetExtensionBase : public HostLink {
 public:
  virtual ~LumetExtensionBase() = default;

  // Virtual operations in slot order.
  virtual int32_t ReservedA();
  virtual bool OnSelector2();
  virtual void OnSelector4();
  virtual int32_t ReservedB();
  virtual void OnSelector3();
  virtual int32_t OnSelector1() = 0;

  // The root layer of the dispatch: selectors 0 to 4; 0 for every other one.
  int32_t DispatchRoot(int16_t selector, void* params);
  // The whole dispatch; the simulation layer overrides it and calls the root first.
  virtual int32_t Dispatch(int16_t selector, void* params);

  // Registers the procedure that swaps the byte order of the host's block hostId.
  void InstallBlockSwapper(uint16_t hostId, BlockSwapProc swapper) const;
};

template <class InstanceHandleType>
class SimulationExtensionBase : public LumetExtensionBase {
 public:
  int32_t OnSelector1() override { return 65540; }

  virtual InstanceHandleType CreateInstance() = 0;
  virtual void DisposeInstance(InstanceHandleType h) = 0;
  virtual void GetName(int16_t flags, StringPtr out, InstanceHandleType h) = 0;
  virtual void HandleMessage(MessageBlock* message, InstanceHandleType h) = 0;
  virtual void ControlSampling(int16_t code, int32_t argument, InstanceHandleType h) = 0;
  virtual int16_t GetSamples(int16_t count, float* values, int32_t reservedA, int32_t reservedB, uint32_t startTick,
                             InstanceHandleType h) = 0;
  virtual void GetChannelRange(int16_t channel, RangeInfo* out, InstanceHandleType h) = 0;
  virtual void GetChannelDisplay(int16_t channel, ChannelDisplayInfo* out, InstanceHandleType h) = 0;
  virtual int16_t GetRateIndex(InstanceHandleType h) = 0;
  virtual void GetChannelState(int16_t channel, uint8_t* enabled, uint8_t* disabled, InstanceHandleType h) = 0;
  virtual void OpenSettings(int16_t channel, InstanceHandleType h) = 0;

  int32_t Dispatch(int16_t selector, void* params) override;
};

// The simulation layer is compiled once, for Wavelore's instance handle.
extern template class SimulationExtensionBase<LocalDataType**>;

class WaveloreExtension final : public SimulationExtensionBase<LocalDataType**> {
 public:
  bool OnSelector2() override;
  void OnSelector4() override;
  void OnSelector3() override;

  LocalDataType** CreateInstance() override;
  void DisposeInstance(LocalDataType** h) override;
  void GetName(int16_t flags, StringPtr out, LocalDataType** h) override;
  void HandleMessage(MessageBlock* message, LocalDataType** h) override;
  void ControlSampling(int16_t code, int32_t argument, LocalDataType** h) override;
  int16_t GetSamples(int16_t count, float* values, int32_t reservedA, int32_t reservedB, uint32_t startTick,
                     LocalDataType** h) override;
  void GetChannelRange(int16_t channel, RangeInfo* out, LocalDataType** h) override;
  void GetChannelDisplay(int16_t channel, ChannelDisplayInfo* out, LocalDataType** h) override;
  int16_t GetRateIndex(LocalDataType** h) override;
  void GetChannelState(int16_t channel, uint8_t* enabled, uint8_t* disabled, LocalDataType** h) override;
  void OpenSettings(int16_t channel, LocalDataType** h) override;
};

// The one extension object, constructed when the bundle is loaded.
WaveloreExtension& TheExtension();
