// An offscreen port that is the current port for as long as it lives: where the
// plot is drawn and the chart's texts are measured.
#pragma once

#include "toolbox/framebuffer.h"
#include "toolbox/quickdraw.h"

namespace lumet {

class PlotPort {
 public:
  PlotPort(int width, int height) : port_(toolbox::NewOffscreenPort(int16_t(width), int16_t(height))) {
    GetPort(&saved_);
    SetPort(port_);
  }
  ~PlotPort() {
    SetPort(saved_);
    toolbox::DisposeOffscreenPort(port_);
  }
  PlotPort(const PlotPort&) = delete;
  PlotPort& operator=(const PlotPort&) = delete;
  const toolbox::Framebuffer& Pixels() const { return *toolbox::GetPortFramebuffer(port_); }

 private:
  GrafPtr port_;
  GrafPtr saved_ = nullptr;
};

}  // namespace lumet
