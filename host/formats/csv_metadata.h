// The description beside a CSV recording, NAME.csv-metadata.json, in the W3C
// form for CSV metadata: columns with titles, units, formulas and ranges; the run's facts.
#pragma once

#include <string>

#include "host/sinks/recording_sink.h"
#include "host/sinks/row_stretches.h"

namespace lumet {

struct CsvDescription {
  std::string csvName;     // the table's file name, as the metadata's url
  bool rawValues = false;  // the columns hold converter values as delivered
  ChannelFormulas formulas;
  const RowStretches* withoutValues = nullptr;
  std::string stopNote;  // empty unless a live run was stopped early
};

// The metadata file's name for a CSV file: "run.csv" gives "run.csv-metadata.json".
std::string CsvMetadataPath(const std::string& csvPath);

// False when the metadata file's name would pass the longest name a folder holds (255 bytes).
bool CsvMetadataNameFits(const std::string& csvPath);

// The JSON text (UTF-8, ending in a line break).
std::string CsvMetadataText(const RecordingHeader& header, const CsvDescription& description);

}  // namespace lumet
