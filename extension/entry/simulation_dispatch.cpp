// The simulation layer of the dispatch: selectors 6 to 16 decoded from the
// host's parameter blocks and handed to the instance operations.
#include <cstdint>

#include "extension/entry/extension_classes.h"
#include "lumet/selectors.h"

namespace {

// Reads the handle through InstanceBlock whatever block the selector really brings, so every block
// passed here must keep its instance field where InstanceBlock has it.
template <class InstanceHandleType>
InstanceHandleType InstanceOf(const void* params) {
  return reinterpret_cast<InstanceHandleType>(static_cast<const InstanceBlock*>(params)->instance);
}

}  // namespace

template <class InstanceHandleType>
int32_t SimulationExtensionBase<InstanceHandleType>::Dispatch(int16_t selector, void* params) {
  // The root runs first for every selector. For 0 to 4 its answer passes through the default
  // below, so Version returns the 65540 of OnSelector1; for 6 to 16 it is 0, which the cases that
  // break then return.
  const int32_t rootResult = DispatchRoot(selector, params);
  switch (Selector(selector)) {
    case Selector::CreateInstance:
      // The handle itself is the answer, so its value must fit in 32 bits.
      return int32_t(reinterpret_cast<uintptr_t>(CreateInstance()));
    case Selector::DisposeInstance:
      DisposeInstance(InstanceOf<InstanceHandleType>(params));
      break;
    case Selector::GetName: {
      const auto* block = static_cast<const NameBlock*>(params);
      GetName(block->flags, block->out, InstanceOf<InstanceHandleType>(params));
      break;
    }
    case Selector::HandleMessage:
      HandleMessage(static_cast<const MessageCallBlock*>(params)->message, InstanceOf<InstanceHandleType>(params));
      break;
    case Selector::ControlSampling: {
      const auto* block = static_cast<const ControlSamplingBlock*>(params);
      ControlSampling(block->code, block->argument, InstanceOf<InstanceHandleType>(params));
      break;
    }
    case Selector::GetSamples: {
      const auto* block = static_cast<const GetSamplesBlock*>(params);
      // The int16_t result is widened with its sign and returned in place of rootResult.
      return GetSamples(block->count, block->values, block->reservedA, block->reservedB, block->startTick,
                        InstanceOf<InstanceHandleType>(params));
    }
    case Selector::GetChannelRange: {
      auto* block = static_cast<ChannelRangeBlock*>(params);
      // The range lies inside the parameter block and is filled in place, hence the non-const
      // block; GetChannelDisplay instead gets a pointer that the block carries.
      GetChannelRange(block->channel, &block->range, InstanceOf<InstanceHandleType>(params));
      break;
    }
    case Selector::GetChannelDisplay: {
      const auto* block = static_cast<const ChannelDisplayBlock*>(params);
      GetChannelDisplay(block->channel, block->display, InstanceOf<InstanceHandleType>(params));
      break;
    }
    case Selector::GetRateIndex:
      return GetRateIndex(InstanceOf<InstanceHandleType>(params));
    case Selector::GetChannelState: {
      auto* block = static_cast<ChannelStateBlock*>(params);
      GetChannelState(block->channel, &block->enabled, &block->disabled, InstanceOf<InstanceHandleType>(params));
      // Answers 1 whatever the two flags say; the state itself travels back in the block.
      return 1;
    }
    case Selector::OpenSettings: {
      const auto* block = static_cast<const OpenSettingsBlock*>(params);
      OpenSettings(block->channel, InstanceOf<InstanceHandleType>(params));
      break;
    }
    default:
      break;
  }
  return rootResult;
}

// Pairs with the extern template declaration in the header, which stops other files from
// instantiating the class; without this line its Dispatch would be undefined at link time.
template class SimulationExtensionBase<LocalDataType**>;
