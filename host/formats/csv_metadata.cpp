// The description beside a CSV recording, NAME.csv-metadata.json, in the W3C
// form for CSV metadata: columns with titles, units, formulas and ranges; the run's facts.
//
// Only the vocabulary's own terms and the prefixes every reader of it knows
// (dc:, schema:, xsd:) are used; facts without a term of their own are
// schema:PropertyValue entries under schema:additionalProperty.
#include "host/formats/csv_metadata.h"

#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "host/core/path_pieces.h"
#include "host/formats/csv_writer.h"
#include "host/sinks/channel_texts.h"
#include "lumet/wire_codes.h"

namespace lumet {

namespace {

using nlohmann::ordered_json;

ordered_json Property(const std::string& name, ordered_json value, const std::string& units = "") {
  ordered_json property = {{"@type", "schema:PropertyValue"}, {"schema:name", name}, {"schema:value", value}};
  if (!units.empty()) property["schema:unitText"] = units;
  return property;
}

std::string FormulaOf(const ChannelFormulas& formulas, int16_t channel) {
  for (const auto& [number, formula] : formulas)
    if (number == channel) return formula;
  return "";
}

// The table's file name as a relative URL: every byte but the unreserved
// characters of RFC 3986 percent-encoded, so a reader resolving it against
// the metadata's own URL finds the file, whatever its name's bytes.
std::string NameAsUrl(const std::string& name) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string url;
  for (char c : name) {
    const uint8_t byte = uint8_t(c);
    const bool letter = (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z';
    if (letter || (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~') {
      url += c;
    } else {
      url += '%';
      url += Hex[byte >> 4];
      url += Hex[byte & 15];
    }
  }
  return url;
}

}  // namespace

std::string CsvMetadataPath(const std::string& csvPath) { return csvPath + "-metadata.json"; }

bool CsvMetadataNameFits(const std::string& csvPath) {
  return FileNameOf(csvPath).size() + std::string("-metadata.json").size() <= NAME_MAX;
}

std::string CsvMetadataText(const RecordingHeader& header, const CsvDescription& description) {
  ordered_json columns = ordered_json::array();
  columns.push_back(
      {{"name", "time"}, {"titles", "time (s)"}, {"datatype", "double"}, {"required", true}, {"schema:unitText", "s"}});
  for (size_t c = 0; c < header.channels.size(); ++c) {
    const ChannelScale& channel = header.channels[c];
    ordered_json column = {{"name", ChannelLabel(channel.channel)},
                           {"titles", CsvColumnTitle(channel, description.rawValues)},
                           {"datatype", "double"}};
    // The range the channel was set to, in the column's values.
    const double half = description.rawValues ? NominalTop : channel.unitsPerConverter * NominalTop;
    const double centre = description.rawValues ? 0.0 : channel.centre;
    if (!description.rawValues && !channel.units.empty()) column["schema:unitText"] = channel.units;
    column["schema:minValue"] = centre - half;
    column["schema:maxValue"] = centre + half;
    const std::string formula = FormulaOf(description.formulas, channel.channel);
    if (!formula.empty()) column["dc:description"] = formula;
    ordered_json stretches = ordered_json::array();
    if (description.withoutValues != nullptr) {
      for (const RowStretch& stretch : description.withoutValues->Kept()) {
        if (stretch.channel != int(c)) continue;
        stretches.push_back({{"@type", "schema:PropertyValue"},
                             {"schema:name", StretchName(stretch)},
                             {"schema:minValue", RowSeconds(stretch.start, header.sampleInterval)},
                             {"schema:maxValue", RowSeconds(stretch.end, header.sampleInterval)},
                             {"schema:unitText", "s"}});
      }
    }
    if (!stretches.empty()) column["schema:additionalProperty"] = stretches;
    columns.push_back(column);
  }

  ordered_json facts = ordered_json::array();
  facts.push_back(Property("sample rate", SamplesPerSecond(header.sampleInterval), "Hz"));
  if (header.seed) facts.push_back(Property("seed", *header.seed));
  if (description.withoutValues != nullptr) {
    for (const auto& [what, more] : description.withoutValues->NotKeptByKind())
      facts.push_back(Property("more " + what, more));
  }
  if (!description.stopNote.empty()) facts.push_back(Property("stopped early", description.stopNote));

  ordered_json metadata = {{"@context", "http://www.w3.org/ns/csvw"}, {"url", NameAsUrl(description.csvName)}};
  metadata["dc:creator"] = "lumet";
  if (!header.startTime.empty()) metadata["dc:created"] = {{"@value", header.startTime}, {"@type", "xsd:dateTime"}};
  metadata["schema:additionalProperty"] = facts;
  metadata["tableSchema"] = {{"columns", columns}};
  return metadata.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace lumet
