// Decimal text of numbers in length-prefixed strings.
#include "toolbox/text_utils.h"

// Writes and reads signed decimal numbers, working in unsigned arithmetic so that negation is
// defined for each value.
void NumToString(int32_t number, Str255 out) {
  // Work on the magnitude as unsigned so that INT32_MIN has one.
  uint32_t magnitude = number < 0 ? 0u - uint32_t(number) : uint32_t(number);
  // Ten digits hold 2147483648, the largest magnitude; they arrive lowest first and are copied out
  // in reverse.
  unsigned char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<unsigned char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int length = 0;
  if (number < 0) out[++length] = '-';
  while (count > 0) out[++length] = digits[--count];
  out[0] = static_cast<unsigned char>(length);
}

void StringToNum(ConstStr255Param text, int32_t* number) {
  const int length = text[0];
  int index = 1;
  bool negative = false;
  if (index <= length && (text[index] == '-' || text[index] == '+')) {
    negative = text[index] == '-';
    ++index;
  }
  uint32_t value = 0;
  // Stops at the first non-digit: "-12x" gives -12, and a text without digits gives 0.
  for (; index <= length && text[index] >= '0' && text[index] <= '9'; ++index) value = value * 10 + (text[index] - '0');
  *number = static_cast<int32_t>(negative ? 0u - value : value);
}
