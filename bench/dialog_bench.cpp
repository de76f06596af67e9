// A full redraw of the settings dialog's preview and channel list, 32 channels
// with thumbnails, showSampled on, at the span and rate that make the sampled
// curves longest. The goal is one 60 Hz frame, 16.7 ms.
//
//   build/bin/dialog_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "extension/dialog/channel_list.h"
#include "extension/dialog/dialog_block.h"
#include "extension/dialog/dialog_items.h"
#include "extension/dialog/preview_graph.h"
#include "extension/entry/extension_classes.h"
#include "extension/settings/instance.h"
#include "extension/settings/settings_block.h"
#include "extension/support/host_link.h"
#include "extension/support/resources.h"
#include "host/core/host.h"
#include "toolbox/dialogs.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

// This one count sizes the host, fills the channel records and weighs the thumbnails when the
// longest curves are picked, so the three agree.
constexpr int Channels = 32;
// Channel n takes entry (n - 1) % 8, so channel 9 starts over with the first formula and each
// formula serves four channels. In the strings, the * after \xB9 also ends the hex escape; a hex
// digit there would be read into it.
const char* const Formulas[] = {
    "sin(2*\xB9*t)", "sin(2*\xB9*t)+noise(0.1)", "t*t-3*t+1", "sqrt(t)*cos(5*t)", "triangle(4*t)",
    "pulse(t,0.25)", "exp(-t)*sin(20*\xB9*t)",   "wnoise(1)"};

// Dialog 220 of the built bundle, opened for an instance whose 32 channels are
// on, with the preview set up as the dialog's opening does.
struct DialogRig {
  // Each early return leaves dialog null, which is what the benchmark tests before it draws.
  DialogRig() {
    lumet::HostSettings settings;
    settings.channelCount = Channels;
    host = std::make_unique<lumet::Host>(settings);
    host->Load(WAVELORE_BUNDLE_PATH);
    scope = std::make_unique<lumet::Host::Scope>(*host);
    gHostServices = host->ServiceTable();
    h = reinterpret_cast<InstanceHandle>(host->CreateInstance());
    if (h == nullptr || !BuildFixedBlock(h)) return;
    // The extension's resources are in use just while the dialog is made. They are given back
    // before the null test, so a failed opening restores the host's too.
    TheExtension().UseExtensionResources();
    dialog = host::NewExtensionDialog(SettingsDialogId);
    TheExtension().RestoreHostResources();
    if (dialog == nullptr) return;
    SetWRefCon(GetDialogWindow(dialog), SRefCon(reinterpret_cast<intptr_t>(h)));
    ShowWindow(GetDialogWindow(dialog));
    HiliteWindow(GetDialogWindow(dialog), true);
    SetPortDialogPort(dialog);
    for (int n = 1; n <= Channels; ++n) {
      ChannelSettings ch{};
      ch.channelNumber = int16_t(n);
      ch.enabled = 1;
      ch.explicitRange = 1;
      ch.top = 1.2;
      ch.bottom = -1.2;
      const char* formula = Formulas[(n - 1) % 8];
      // A Pascal string: the length byte, then the characters without a terminator. "t*t-3*t+1"
      // stores 9 and then its nine bytes.
      ch.formula[0] = uint8_t(std::strlen(formula));
      std::memcpy(ch.formula + 1, formula, ch.formula[0]);
      ch.units[0] = 1;
      ch.units[1] = 'V';
      ChannelToRecord(&ch, DialogChannelRecord(h, n));
    }
    SetUpPreview(dialog, h);
    ChooseLongestSampledCurves();
    // The copy starts from the instance's present working channel, so whatever the record does not
    // set keeps its value.
    ChannelSettings working = (*h)->workingChannel;
    RecordToChannel(DialogChannelRecord(h, 2), &working);
    working.channelNumber = 2;
    PrepareChannel(&working, true, false, false, h);
    (*h)->workingChannel = working;
    (*h)->selectedChannel = 2;
  }
  // What hangs from the instance is released while h can still be followed, then the instance
  // itself. The service pointer is cleared before the members' destructors end the host it came
  // from.
  ~DialogRig() {
    if (h == nullptr) return;
    ReleaseGraph((*h)->graph);
    ReleaseMenu((*h)->graphMenu);
    ReleaseMenu((*h)->spanMenu);
    ReleaseDialog(dialog);
    if ((*h)->settingsBlock != nullptr) host::UnlockHandle((*h)->settingsBlock);
    ReleaseHandle((*h)->settingsBlock);
    host->DisposeInstance(reinterpret_cast<Handle>(h));
    gHostServices = nullptr;
  }

  // The span item and rate whose sampled preview and thumbnails evaluate most values.
  void ChooseLongestSampledCurves() {
    const Rect plot = (*h)->plotRect;
    // Row 1 stands for all rows: the search uses just the thumbnail's width.
    const Rect thumb = ThumbnailRect(RowRect(dialog, 1));
    // Below any count, so the first pair tried is taken even if it yields 0.
    int64_t most = -1;
    SettingsHeader header = DialogBlockHeader(h);
    header.showSampled = 1;
    const int16_t items = int16_t(CountMenuItems((*h)->spanMenu));
    for (int16_t item = 1; item <= items; ++item) {
      const double span = SpanTimePerPoint((*h)->spanMenu, item, 1);
      for (int16_t rate = MinRateIndex; rate <= MaxRateIndex; ++rate) {
        const double interval = RateSampleInterval(rate);
        // The preview counts once and the thumbnail once per channel: a last index of 500 and 40
        // thumbnail samples give 500 + 32 * 40 = 1780.
        const int64_t values = PlanSampledCurve(span, interval, plot.right - plot.left).lastIndex +
                               int64_t(Channels) * ThumbnailSampleCount(span, interval, thumb.right - thumb.left);
        // The strict comparison keeps the first of equal pairs, the one with the lowest span item
        // and then the lowest rate.
        if (values > most) {
          most = values;
          header.previewSpanItem = item;
          header.rateIndex = rate;
          mostValues = values;
        }
      }
    }
    // The header was edited as a local copy, so the choice and showSampled take effect with this
    // call.
    SetDialogBlockHeader(h, header);
  }

  // Declared before scope, so it is destroyed after it: the scope refers to this host.
  std::unique_ptr<lumet::Host> host;
  std::unique_ptr<lumet::Host::Scope> scope;
  InstanceHandle h = nullptr;
  DialogRef dialog = nullptr;
  int64_t mostValues = 0;
};

void BM_FullRedrawPreviewAndList(benchmark::State& state) {
  DialogRig rig;
  if (rig.dialog == nullptr) {
    state.SkipWithError("dialog 220 could not be opened");
    return;
  }
  // The rig is built once, outside the timing. Clearing redrawSkips starts each iteration from the
  // same count.
  for (auto _ : state) {
    (*rig.h)->redrawSkips = 0;
    DrawPreview(rig.dialog, dialog_items::Preview);
    DrawChannelList(rig.dialog, dialog_items::ChannelList);
  }
  const SettingsHeader header = DialogBlockHeader(rig.h);
  state.counters["span item"] = header.previewSpanItem;
  state.counters["rate index"] = header.rateIndex;
  state.counters["sampled values"] = double(rig.mostValues);
}

BENCHMARK(BM_FullRedrawPreviewAndList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
