// The live view of a recording in real time: a window with a scrolling chart of
// every recorded channel, drawn on the run's thread between GetSamples calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/core/output_set.h"
#include "host/live/live_instruments.h"
#include "host/live/live_view_frame.h"
#include "host/sinks/recording_sink.h"

namespace lumet {

class LiveView : public RecordingSink {
 public:
  // snapshot (may be null) receives the window's last picture as a PNG at
  // Finish; notice is told, in one line, when there is no display, the one
  // named cannot be opened, or it goes away during the run.
  LiveView(OutputFile* snapshot, std::function<void(const std::string&)> notice);
  ~LiveView() override;
  LiveView(const LiveView&) = delete;
  LiveView& operator=(const LiveView&) = delete;

  // Opens the window, centred and sized to fit the screen; without a display,
  // tells notice and records without one (a snapshot is then drawn offscreen at Finish).
  void Begin(const RecordingHeader& header) override;
  void WriteRows(int64_t firstRow, const float* values, int rows) override;
  void Finish(const ChannelFormulas& formulas) override;

  // Between two GetSamples calls: takes every event the window delivered
  // (Space pauses and resumes the drawing, M shows or hides the measurements,
  // F switches between the traces and the spectrum, Escape or the close box
  // close the view, the pointer over a trace reads it; the rest are dropped), lays the
  // chart out again when the window was resized, and draws a frame unless one
  // was drawn this tick or rows are waiting (rowsDue).
  void Between(bool rowsDue);

  // The person closed the view: the run is to stop as Ctrl-C stops it.
  bool Closed() const { return closed_; }
  // Paused, the picture stands still; the rows it shows (the frozen ones while paused).
  bool Paused() const { return frame_.Frozen(); }
  ShownRows Shown() const { return frame_.Shown(); }

 private:
  // Without a window from here on (none could be opened, or its display went
  // away): tells notice why, in one line.
  void RecordWithoutView(const std::string& why);
  void TakeWindowEvents();
  void TakeKey(uint8_t character);
  void TogglePause();
  void ReadPointer();
  void Draw(FrameParts parts);  // into the window
  void DrawTraceOverlays(int windowWidth, bool whole);
  std::string Note() const;

  OutputFile* snapshot_;
  std::function<void(const std::string&)> notice_;
  RecordingHeader header_;
  LiveViewFrame frame_;
  LiveInstruments instruments_;  // the measurements and the spectrum
  WindowRef window_ = nullptr;
  bool closed_ = false;
  bool noteChanged_ = false;
  std::string readout_;
  uint32_t lastFrameTick_ = 0;
};

}  // namespace lumet
