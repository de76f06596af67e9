// The comment of a WAV recording: each channel's full scale in its units (so
// the stored ±1 values can be turned back), the formulas, the seed, the
// stretches without values and an early stop, in ASCII, within what
// libsndfile reads back.
#pragma once

#include <cstddef>
#include <string>

#include "host/sinks/recording_sink.h"
#include "host/sinks/row_stretches.h"

namespace lumet {

// The longest comment libsndfile 1.2 returns (measured: at 2046 characters
// and beyond it returns an empty text, in RIFF and RF64 alike).
constexpr size_t MostWavCommentBytes = 2045;

// The comment, at most `most` bytes: the scales, the seed and the stop always;
// then as many formulas as fit, in channel order, with a line saying how many
// were left out; then as many stretches as fit, the others counted.
std::string WavCommentText(const RecordingHeader& header, const ChannelFormulas& formulas,
                           const RowStretches& withoutValues, const std::string& stopNote,
                           size_t most = MostWavCommentBytes);

// A comment text in ASCII, the one form every reader of the RIFF INFO list
// shows alike: π (and ∏, its other sign) as "pi", µ as "u", ° as "deg", Ω as
// "Ohm", line breaks kept, any other character outside printable ASCII as "?".
std::string AsciiCommentText(const std::string& utf8);

}  // namespace lumet
