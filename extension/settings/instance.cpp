// Creation, disposal and naming of an instance: the LocalDataType record with
// its 32 default channels, held by the host as a handle.
#include "extension/settings/instance.h"

#include <cstring>

#include "extension/support/host_link.h"
#include "extension/support/resources.h"
#include "extension/support/strings.h"
#include "lumet/wire_codes.h"
#include "toolbox/mac_roman.h"

namespace {

// Builds the record the host keeps for one instance, tears it down again and supplies its name.
// Creation loads the string list before registering the command, whose text comes from that list,
// then takes the channel count and separators from the host and gives all the channels their
// defaults. Disposal releases what the record holds before the record itself.
constexpr int16_t NameString = 1;
constexpr int16_t SettingsCommandString = 2;
constexpr uint8_t ExtensionItemKind = 32;
constexpr uint8_t Ellipsis = 0xC9;  // Mac OS Roman

// "sin(π*t)" and the template of the other channels' formulas, in Mac OS Roman.
constexpr unsigned char FirstFormula[] = {8, 's', 'i', 'n', '(', PiCharacter, '*', 't', ')'};
// The characters ^0 mark where SetDefaultChannel puts the channel number, so channel 3 starts as
// sin(3*π*t). The leading 11 counts the characters and must change with the text.
constexpr unsigned char FormulaTemplate[] = {11, 's', 'i', 'n', '(', '^', '0', '*', PiCharacter, '*', 't', ')'};

void SetDefaultChannel(ChannelSettings* ch, int16_t number) {
  ch->channelNumber = number;
  ch->enabled = number == 1;
  ch->explicitRange = 0;
  ch->rangeIndex = DefaultRangeIndex;
  ch->decimals = DefaultDecimals;
  if (number == 1) {
    CopyString(ch->formula, FirstFormula);
  } else {
    // The substitution works in a full Str255; the bounded copy then keeps the result within the
    // FormulaCapacity bytes of the formula field.
    Str255 formula;
    CopyString(formula, FormulaTemplate);
    host::SubstituteNumberParam(formula, NumberText(number));
    CopyStringBounded(ch->formula, formula, FormulaCapacity);
  }
  ch->program = nullptr;
  ch->units[0] = 1;
  ch->units[1] = NoBreakSpace;
  // Comes last because it works from the rangeIndex set above; explicitRange 0 means top and
  // bottom follow from that index.
  DeriveRangeFromIndex(ch);
}

}  // namespace

InstanceHandle CreateInstance() {
  Handle block = host::NewHandle(sizeof(LocalDataType));
  if (block == nullptr) {
    host::ShowAlert(StringFromText("Wavelore: Out of memory"));
    return nullptr;
  }
  // The reference data is held across the host calls below, so the block must not move until the
  // record is filled.
  host::LockHandle(block);
  // The host may hand over a block that is not cleared; every field starts at zero.
  std::memset(*block, 0, sizeof(LocalDataType));
  auto h = reinterpret_cast<InstanceHandle>(block);
  LocalDataType& data = **h;

  data.stringList = LoadStringList(ExtensionStringList);
  uint16_t commandId = TheHostLink().MapExtensionId(uint16_t(MessageCode::SettingsCommand));
  data.commandRef =
      host::RegisterExtensionItem(ListString(data.stringList, SettingsCommandString), ExtensionItemKind, commandId);

  data.channelCount = OfferedChannelCount(host::GetHostValue(ChannelsOfferedValue));
  data.separators[1] = static_cast<uint8_t>(host::GetHostValue(DecimalSeparatorValue));
  data.separators[0] = static_cast<uint8_t>(host::GetHostValue(ListSeparatorValue));
  data.settingsBlock = nullptr;
  data.rateIndex = DefaultRateIndex;
  data.previewSpanItem = DefaultPreviewSpanItem;
  data.sendFormulas = 0;
  data.showSampled = 1;
  // Covers the whole array rather than channelCount, so channels beyond the host's count hold
  // valid settings too.
  for (int16_t n = 1; n <= MaxChannels; ++n) SetDefaultChannel(&data.channels[n - 1], n);

  data.dialogAllowed = 1;
  data.workingChannel.program = nullptr;
  data.graph = nullptr;
  data.graphMenu = nullptr;
  data.spanMenu = nullptr;
  host::UnlockHandle(block);
  return h;
}

void DisposeInstance(InstanceHandle h) {
  if (h == nullptr) return;
  auto block = reinterpret_cast<Handle>(h);
  host::LockHandle(block);
  LocalDataType& data = **h;
  ReleaseMenu(data.spanMenu);
  ReleaseMenu(data.graphMenu);
  if (data.graph != nullptr) {
    host::DisposeGraph(data.graph);
    data.graph = nullptr;
  }
  // Goes through the whole array, since a channel that is off or beyond channelCount can still
  // hold a program.
  for (ChannelSettings& ch : data.channels) ReleaseHandle(ch.program);
  ReleaseHandle(data.workingChannel.program);  // the dialog keeps it between runs
  ReleaseHandle(data.settingsBlock);
  ReleaseHandle(data.stringList);
  host::DisposeHandle(block);
}

void GetName(int16_t flags, StringPtr out, InstanceHandle h) {
  CopyString(out, ListString((*h)->stringList, NameString));
  // A negative value means the top bit of the 16-bit flags is set, so 0x8000 adds the ellipsis and
  // 0x7FFF does not.
  if (flags < 0) {
    const unsigned char ellipsis[] = {1, Ellipsis};
    ConcatStrings(out, out, ellipsis);
  }
}
