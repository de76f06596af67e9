// The channel palette: sixteen hues that stay apart on white, then the same
// hues darker for channels 17 to 32.
#include "host/drawing/channel_colours.h"

namespace lumet {
namespace {

constexpr uint8_t Palette[16][3] = {
    {0x00, 0x5A, 0xC8},  // blue
    {0xDC, 0x3C, 0x28},  // red
    {0x00, 0x96, 0x46},  // green
    {0xE6, 0x82, 0x00},  // orange
    {0x82, 0x3C, 0xB4},  // violet
    {0x00, 0xA0, 0xAA},  // teal
    {0xC8, 0x28, 0x82},  // magenta
    {0x78, 0x64, 0x28},  // olive
    {0x46, 0x46, 0x46},  // graphite
    {0x5A, 0x8C, 0xE6},  // sky
    {0xAA, 0x78, 0x00},  // ochre
    {0x28, 0x6E, 0x6E},  // dark teal
    {0xB4, 0x50, 0x50},  // brick
    {0x50, 0xA0, 0x28},  // leaf
    {0x64, 0x3C, 0x8C},  // plum
    {0xC8, 0x5A, 0xA0},  // rose
};

uint16_t Component(uint8_t value) { return uint16_t(value << 8 | value); }

}  // namespace

RGBColor ChannelColour(int16_t index) {
  if (index == GridColour) return RGBColor{0x9C9C, 0x9C9C, 0x9C9C};
  const int channel = index - ChannelColourBase;
  if (channel < 1 || channel > 999) return RGBColor{0, 0, 0};
  const int hue = (channel - 1) % 16;
  const bool darker = ((channel - 1) / 16) % 2 == 1;
  RGBColor colour{Component(Palette[hue][0]), Component(Palette[hue][1]), Component(Palette[hue][2])};
  if (darker) {
    colour.red = uint16_t(colour.red * 0.65);
    colour.green = uint16_t(colour.green * 0.65);
    colour.blue = uint16_t(colour.blue * 0.65);
  }
  return colour;
}

}  // namespace lumet
