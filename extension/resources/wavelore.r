// Wavelore's resources: its texts, the preview's menus, the popup menus and the
// settings dialog. Compiled by rezc into Wavelore.bundle/Contents/Resources/wavelore.rsrc.

resource 'STR#' 210 "Wavelore strings" {
  "Wavelore",                                   // 1  the extension's name
  "Wavelore Settings…",                         // 2  the settings command
  "",                                           // 3
  "Off",                                        // 4  a disabled channel in the channel list
  "Time",                                       // 5  the preview's time axis (" (s)" is appended)
  "The stored Wavelore settings could not be read. The current settings were kept.",  // 6
  "",                                           // 7
  "Channel ^0: the formula “^1” has an error at character ^3: ^2",  // 8
  "",                                           // 9
  "Formula OK",                                 // 10 the formula compiles
  // 11 to 19: what is wrong, for compiler results 1 to 9. They show under the
  // formula as it is typed, and complete string 8 in the error alert.
  "this character cannot be used in a formula",                            // 11
  "a bracket is not closed, or closes without an opening one",             // 12
  "unknown name, or a number written wrongly",                             // 13
  "a value is missing (empty formula or brackets, or an operator without a value)",  // 14
  "a function needs its value in brackets; pulse and mod need two",        // 15
  "the formula is too long (at most 127 numbers, names and signs)",        // 16
  "the formula has too many numbers (at most 63)",                         // 17
  "not enough memory to check the formula",                                // 18
  "the formula could not be read",                                         // 19
  // 20: under the formula when a typed top or bottom is beyond what a channel's range can hold.
  "the top or bottom of the range is out of reach (at most about 3.4e38 either way)",  // 20
  // 21: under the formula when a typed top or bottom is not a number.
  "the top or bottom of the range is not a number",   // 21
}

// The preview's time span: every item is a number of seconds.
resource 'MENU' 213 "Time span" {
  title "Span";
  item "0.1";
  item "1";
  item "2";
  item "5";
  item "10";
  item "30";
  item "60";
}

// The preview graph's own menu; its last item belongs to Wavelore.
resource 'MENU' 214 "Graph" {
  title "Graph";
  item "Auto Scale";
  item "Zoom In";
  item "Zoom Out";
  separator;
  item "Show Sampled";
}

// Sampling rates for rate indices 4 to 14.
resource 'MENU' 215 "Sampling rate" {
  title "Rate";
  item "100 /s";
  item "200 /s";
  item "400 /s";
  item "1 k/s";
  item "2 k/s";
  item "4 k/s";
  item "10 k/s";
  item "20 k/s";
  item "40 k/s";
  item "100 k/s";
  item "200 k/s";
}

// Input ranges for range indices 5 to 20.
resource 'MENU' 216 "Range" {
  title "Range";
  item "10 V";
  item "5 V";
  item "2 V";
  item "1 V";
  item "500 mV";
  item "200 mV";
  item "100 mV";
  item "50 mV";
  item "20 mV";
  item "10 mV";
  item "5 mV";
  item "2 mV";
  item "1 mV";
  item "500 µV";
  item "200 µV";
  item "100 µV";
}

resource 'MENU' 217 "Units" {
  title "Units";
  item "V";
  item "mV";
  item "µV";
  item "A";
  item "mA";
  item "°C";
  item "Pa";
  item "kPa";
  item "N";
  item "g";
  item "Hz";
  item "%";
  separator;
  item "Other…";
}

resource 'MENU' 218 "Channel" {
  title "Channel";
  item "1";  item "2";  item "3";  item "4";  item "5";  item "6";  item "7";  item "8";
  item "9";  item "10"; item "11"; item "12"; item "13"; item "14"; item "15"; item "16";
  item "17"; item "18"; item "19"; item "20"; item "21"; item "22"; item "23"; item "24";
  item "25"; item "26"; item "27"; item "28"; item "29"; item "30"; item "31"; item "32";
}

resource 'DLOG' 220 "Settings" {
  bounds {60, 60, 580, 820};
  title "Wavelore Settings";
  procid 5;
  visible;
  items 220;
}

// Rectangles are {top, left, bottom, right} in the dialog's coordinates.
resource 'DITL' 220 "Settings items" {
  button 1  {480, 680, 502, 750} "OK";
  button 2  {480, 590, 502, 670} "Cancel";
  user   3  {30, 10, 470, 230};                              // channel list
  static 4  {10, 10, 26, 230} disabled "Channels";
  popup  5  {482, 115, 502, 235} menu 215;                   // sampling rate
  static 6  {484, 10, 500, 110} disabled "Sampling rate:";
  static 7  {0, 0, 0, 0} disabled "";                        // hidden
  radio  8  {10, 420, 28, 470} "Off";
  radio  9  {10, 475, 28, 525} "On";
  static 10 {42, 245, 58, 305} disabled "Formula:";
  edit   11 {40, 310, 60, 750} "";                           // formula
  user   12 {66, 310, 84, 750} disabled;                     // formula status line
  static 13 {394, 255, 410, 305} disabled "Range:";
  popup  14 {392, 310, 412, 430} menu 216;                   // range
  check  15 {393, 445, 411, 570} "Explicit range";
  popup  16 {392, 630, 412, 740} menu 217;                   // units
  static 17 {394, 580, 410, 625} disabled "Units:";
  edit   18 {424, 310, 442, 400} "";                         // top, explicit range
  static 19 {424, 310, 442, 400} disabled "";                // top, derived range
  button 20 {422, 630, 444, 740} "Auto Range";
  static 21 {426, 415, 442, 470} disabled "Bottom:";
  edit   22 {424, 475, 442, 565} "";                         // bottom, explicit range
  static 23 {424, 475, 442, 565} disabled "";                // bottom, derived range
  user   24 {374, 245, 470, 750} disabled;                   // range panel
  check  25 {483, 250, 501, 430} "Send formulas to host";
  user   26 {94, 245, 364, 750};                             // preview with its time axis
  button 27 {480, 500, 502, 580} "Apply";
  user   28 {476, 676, 506, 754} disabled;                   // drawn by the host
  popup  29 {10, 310, 30, 400} menu 218;                     // channel
  static 30 {0, 0, 0, 0} disabled "";                        // hidden
  static 31 {426, 255, 442, 305} disabled "Top:";
  static 32 {12, 245, 28, 305} disabled "Channel:";
}
