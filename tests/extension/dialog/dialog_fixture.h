// Dialog 220 opened headless through the host stand-in, from the built bundle's
// resources, for an instance made through Main1: the channels prepared and the
// fixed settings block built as the dialog's opening does, the preview set up,
// and the dialog's routines called directly.
#pragma once

#include <cstdint>
#include <string>

#include "extension/settings/local_data.h"
#include "tests/support/host_fixture.h"
#include "tests/support/roman_text.h"
#include "toolbox/framebuffer.h"
#include "toolbox/types.h"

class DialogFixture : public HostFixture {
 protected:
  void TearDown() override;

  // Opens the dialog for a host offering channelCount channels, with the draw
  // procedures of items 3, 24 and 26 installed. When previewWidth is positive,
  // item 26 is first made that many pixels wide (its plot 55 fewer).
  // A dialog already open is closed first. The toolbox's test clock is set to a
  // fixed reading first and stands still unless a test moves it, so every
  // formula compiled gets the same noise seed on every run.
  void OpenDialog(int16_t channelCount = 16, int16_t previewWidth = 0);
  // Releases what the dialog's run holds (graph, menus, dialog, block) and the instance.
  void CloseDialog();

  // Channel n's record in the dialog's block: on or off, the formula, and the
  // explicit range top..bottom or (explicitRange false) the range of rangeIndex.
  struct StoredChannel {
    bool enabled = true;
    std::string formula = Roman("sin(2*π*t)");
    bool explicitRange = true;
    double top = 1.0;
    double bottom = -1.0;
    int16_t rangeIndex = 8;
  };
  void SetRecord(int n, const StoredChannel& stored);

  // Makes channel n the one on show as selecting it in the dialog does, without
  // drawing: its record loaded into workingChannel (prepared and compiled) and
  // into the items.
  void ShowChannel(int n);

  // Opens the dialog as its run does before the modal loop: item 29 made the
  // channel popup, items 7 and 30 hidden, and channel n selected (nothing drawn).
  void OpenAndSelect(int16_t channelCount, int16_t n);

  // One keystroke's worth of typing into the formula item, as the dialog's
  // handler takes it: the text, the automatic switch-on, the status line.
  void TypeFormula(const std::string& text);

  // Channel n as its record in the block now holds it.
  ChannelSettings Record(int n);
  std::string ItemText(int16_t item);
  void SetItemText(int16_t item, const std::string& text);
  int16_t ItemValue(int16_t item);

  // The block's header fields (the rate also in its popup, as the dialog shows it).
  void SetShowSampled(bool on);
  void SetSpanItem(int16_t item);
  void SetRateIndex(int16_t rateIndex);

  LocalDataType& Data() { return **h; }
  toolbox::Framebuffer& Frame();
  uint32_t Pixel(int x, int y);
  // The framebuffer pixel of a host channel colour index (100 grid, 100 + n).
  static uint32_t ColourPixel(int16_t index);
  // Draws the whole dialog (the user items through their draw procedures) and
  // writes its window to <build>/tests/snapshots/dialog/<name>.png.
  void Snapshot(const std::string& name);
  // Snapshot, then the window compared pixel for pixel with its reference image
  // tests/extension/dialog/golden/<name>.png. A difference fails the test naming
  // both files and writes <name>.diff.png beside the snapshot: the reference
  // faded, every differing pixel pure red. With WAVELORE_REGENERATE_GOLDENS=1 in
  // the environment the snapshot becomes the reference image instead.
  void CompareWithGolden(const std::string& name);
  // Pixels of the given colour in [left, right) x [top, bottom).
  int CountPixels(const Rect& area, uint32_t pixel);

  InstanceHandle h = nullptr;
  DialogRef dialog = nullptr;
};
