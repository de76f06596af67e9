// The shortest text of a float that reads back as the same float, written as
// std::to_chars(general) writes it, at several times its speed on i386.
#pragma once

namespace lumet {

// The longest text ShortestFloatText writes ("-1.1754944e-38").
constexpr int MaxFloatTextLength = 16;
// The room it needs at out: it writes in blocks that may reach past the text.
constexpr int FloatTextRoom = 32;

// Writes value at out (room for FloatTextRoom characters) and answers
// the end of the text: the fewest significant digits that read back as value,
// the closest to it of those, in fixed notation when the decimal exponent X
// has -4 <= X < 6 and as d.ddde±XX otherwise ("0.0062831", "123456",
// "1.234567e+06", "1e-05", "-0", "inf", "nan").
char* ShortestFloatText(float value, char* out);

// The same with another rounding margin (how near an integer or a half an
// inexactly scaled value may come before the library decides): with 0, the
// floats whose texts come out wrong are those the margin is there for.
// For the proof and the tests only; ShortestFloatText has the margin built in.
char* ShortestFloatTextWithMargin(float value, char* out, double margin);

}  // namespace lumet
