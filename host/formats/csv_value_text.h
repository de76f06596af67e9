// A CSV field of a channel's value in its units: the value computed in double
// from the delivered float32 converter value, with enough digits that no two
// converter values give the same field.
#pragma once

#include <cstdint>
#include <cstring>

#include "host/formats/float_text.h"
#include "host/sinks/channel_scale.h"

namespace lumet {

// The longest field Write gives: 17 significant digits, a sign, a point and an exponent.
constexpr int MaxValueTextLength = 24;

class CsvValueText {
 public:
  explicit CsvValueText(const ChannelScale& scale);

  // Writes the field of converter value v at out (room for FloatTextRoom
  // characters) and answers its end. Where the float32 nearest the value in
  // units tells v apart from both its neighbours (and reads back as it), that
  // float's shortest text, as fast as before; else the shortest decimal that
  // sets the value apart from its neighbours' values and still reads back as
  // that float32 (at most 17 digits; up to ten as fast as the float's text).
  char* Write(float v, char* out) const {
    const double x = centre_ + double(v) * perConverter_;
    const float nearest = float(x);
    if (exact_) return ShortestFloatText(nearest, out);
    double low, high;
    Bounds(v, x, low, high);
    if (nearest - nearest == 0.0f) {
      // The decimals that read back as the float nearest x.
      const double floatLow = 0.5 * (double(nearest) + double(Neighbour(nearest, -1)));
      const double floatHigh = 0.5 * (double(nearest) + double(Neighbour(nearest, 1)));
      const double slack = (x < 0 ? -x : x) * 4e-16;
      if (floatLow > low + slack && floatHigh < high - slack) return ShortestFloatText(nearest, out);
      // Else a decimal that tells v apart and still reads back as that float.
      if (floatLow > low) low = floatLow;
      if (floatHigh < high) high = floatHigh;
    }
    return WriteApart(x, low, high, out);
  }

 private:
  // The value of converter value v, in double.
  double At(float v) const { return centre_ + double(v) * perConverter_; }
  // The interval of values that read back as x and no neighbour's value.
  void Bounds(float v, double x, double& low, double& high) const {
    double down = At(Neighbour(v, -1)), up = At(Neighbour(v, 1));
    // Past the largest float the neighbour is infinite: the interval is as wide on both sides.
    if (down - down != 0.0) down = 2.0 * x - up;
    if (up - up != 0.0) up = 2.0 * x - down;
    low = 0.5 * (x + (down < up ? down : up));
    high = 0.5 * (x + (down < up ? up : down));
  }
  // The text of x inside (low, high) where the float's does not do.
  static char* WriteApart(double x, double low, double high, char* out);

  // The float next to value: direction -1 below, +1 above.
  static float Neighbour(float value, int direction) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    if ((bits & 0x7FFFFFFF) == 0) {
      bits = direction > 0 ? 1u : 0x80000001u;
    } else {
      bits += (bits >> 31) != 0 ? uint32_t(-direction) : uint32_t(direction);
    }
    float next;
    std::memcpy(&next, &bits, sizeof(next));
    return next;
  }

  double centre_;
  double perConverter_;
  bool exact_;  // the value is the converter value times a power of two: the float's text is exact
};

}  // namespace lumet
