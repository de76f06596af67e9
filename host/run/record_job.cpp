// One recording as the lumet command makes it: a sampling run of an instance
// with its rows written to the chosen outputs as they arrive.
#include "host/run/record_job.h"

#include <time.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>

#include "host/formats/csv_metadata.h"
#include "host/formats/csv_writer.h"
#include "host/formats/edf_writer.h"
#include "host/formats/float32_writer.h"
#include "host/formats/sigrok_writer.h"
#include "host/formats/wav_writer.h"
#include "host/live/live_view.h"
#include "host/plot/plot_writer.h"
#include "host/run/sample_publisher.h"
#include "host/run/sampling_loop.h"
#include "host/run/sampling_session.h"
#include "host/threads/stop_signals.h"
#include "host/timebase/rate_table.h"
#include "host/timebase/timebase.h"
#include "toolbox/clock.h"
#include "toolbox/mac_roman.h"

namespace lumet {

namespace {

// Whether text ends with end (written in lower case), whatever the case of text.
bool EndsWith(const std::string& text, const std::string& end) {
  // Compares backwards from the last character, once the size check has made sure text is long
  // enough. Only text is lowered, so "Take.WAV" matches ".wav"; the cast keeps bytes above 127
  // within what tolower accepts.
  return text.size() >= end.size() && std::equal(end.rbegin(), end.rend(), text.rbegin(),
                                                 [](char a, char b) { return a == std::tolower(uint8_t(b)); });
}

// Creates the sinks the request asks for and lists their files in names. view and publisher are
// set to point into the returned vector, which keeps ownership, and stay as they were when not
// requested.
std::vector<std::unique_ptr<RecordingSink>> MakeSinks(const RecordRequest& request, OutputSet& files,
                                                      std::vector<std::string>& names, std::vector<std::string>& notes,
                                                      LiveView*& view, SamplePublisher*& publisher) {
  // Registers the outputs here when the caller has not done so already; the lookups below
  // dereference their results and rely on it.
  if (files.OutputFor(request.output) == nullptr || (request.plot && files.OutputFor(*request.plot) == nullptr) ||
      (request.viewSnapshot && files.OutputFor(*request.viewSnapshot) == nullptr))
    AddRecordOutputs(files, request);
  std::vector<std::unique_ptr<RecordingSink>> sinks;
  OutputFile& data = *files.OutputFor(request.output);
  const OutputKind kind = *OutputKindFor(request.output);
  if (kind == OutputKind::Wav) {
    sinks.push_back(std::make_unique<WavWriter>(data));
  } else if (kind == OutputKind::Edf || kind == OutputKind::Bdf) {
    sinks.push_back(std::make_unique<EdfWriter>(data, kind == OutputKind::Edf ? EdfKind::Edf : EdfKind::Bdf));
  } else if (kind == OutputKind::Sigrok) {
    sinks.push_back(std::make_unique<SigrokWriter>(data));
  } else if (request.output == "-" && request.stdoutFormat == StdoutFormat::Float32) {
    sinks.push_back(std::make_unique<Float32Writer>(data));
  } else {
    // Null for standard output, and also when the metadata name did not fit, since
    // AddRecordOutputs then registered no such file. The table is written all the same.
    OutputFile* metadata = request.output == "-" ? nullptr : files.OutputFor(CsvMetadataPath(request.output));
    sinks.push_back(std::make_unique<CsvWriter>(
        data, request.rawValues ? CsvValues::AsDelivered : CsvValues::ChannelUnits, metadata));
  }
  if (request.output != "-") names.push_back(request.output);
  if (kind == OutputKind::Csv && request.output != "-") {
    if (files.OutputFor(CsvMetadataPath(request.output)) != nullptr) {
      names.push_back(CsvMetadataPath(request.output));
    } else if (!CsvMetadataNameFits(request.output)) {
      notes.push_back(CsvMetadataPath(request.output) + ": the name is too long; the table is written without it");
    }
  }
  if (request.plot) {
    sinks.push_back(std::make_unique<PlotWriter>(*files.OutputFor(*request.plot)));
    names.push_back(*request.plot);
  }
  if (request.view) {
    OutputFile* snapshot = request.viewSnapshot ? files.OutputFor(*request.viewSnapshot) : nullptr;
    auto live = std::make_unique<LiveView>(snapshot, request.notice);
    // Taken before the move; moving the unique_ptr leaves the object at the same address.
    view = live.get();
    sinks.push_back(std::move(live));
    if (snapshot != nullptr) names.push_back(*request.viewSnapshot);
  }
  if (request.publish) {
    // Bound now, before anything is sampled, so that a refused endpoint ends the run first.
    auto published = std::make_unique<SamplePublisher>(*request.publish, request.publishWait, request.stop);
    publisher = published.get();
    sinks.push_back(std::move(published));
  }
  return sinks;
}

// The formulas handed over at the end of the run, by channel, in UTF-8 with
// the separators "," and ".".
ChannelFormulas HandedOverFormulas(Host& host) {
  ChannelFormulas formulas;
  for (const auto& [channel, comment] : TimebaseOf(host).comments)
    formulas.emplace_back(channel, WithDefaultSeparators(MacRomanToUtf8(comment.text), host.Settings()));
  return formulas;
}

// When the run began, as ISO 8601 UTC.
std::string StartTime() {
  const time_t now = time(nullptr);
  tm parts{};
  char text[32] = "";
  // text stays empty if the time cannot be converted, so the caller gets an empty string rather
  // than an error.
  if (gmtime_r(&now, &parts) != nullptr) strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// How the run ended, in the words of the publisher's end message.
std::string RunEnding(const RecordResult& result) {
  // The first reason that applies wins, so the general "stopped early" is used only when no more
  // specific one is known.
  if (result.overrun) return "fell behind";
  if (result.viewClosed) return "the view was closed";
  if (result.stopSignal != 0) return "stopped by " + SignalName(result.stopSignal);
  if (result.interrupted) return "stopped early";
  return "complete";
}

}  // namespace

// Only the end of the name counts, in any case: "take.csv.wav" is Wav. Standard output counts as
// Csv here, and MakeSinks then picks between the table and Float32 by stdoutFormat.
std::optional<OutputKind> OutputKindFor(const std::string& path) {
  if (path == "-" || EndsWith(path, ".csv")) return OutputKind::Csv;
  if (EndsWith(path, ".wav")) return OutputKind::Wav;
  if (EndsWith(path, ".edf")) return OutputKind::Edf;
  if (EndsWith(path, ".bdf")) return OutputKind::Bdf;
  if (EndsWith(path, ".sr")) return OutputKind::Sigrok;
  return std::nullopt;
}

std::string FileKindName(OutputKind kind) {
  switch (kind) {
    case OutputKind::Csv:
      return "CSV";
    case OutputKind::Wav:
      return "WAV";
    case OutputKind::Edf:
      return "EDF+";
    case OutputKind::Bdf:
      return "BDF+";
    case OutputKind::Sigrok:
      return "sigrok";
  }
  return "";
}

// Replaces each character at most once in a single pass, because the two separators can overlap.
// With ";" and "," as the host's list and decimal separators, "max(1,5;2)" becomes "max(1.5,2)";
// two replacements one after the other could change the same character twice.
std::string WithDefaultSeparators(const std::string& formula, const HostSettings& settings) {
  std::string text = formula;
  for (char& c : text) {
    if (c == settings.listSeparator) {
      c = ',';
    } else if (c == settings.decimalSeparator) {
      c = '.';
    }
  }
  return text;
}

RecordingStopped::RecordingStopped(int signalNumber, int64_t rowsSoFar, bool toStandardOutput)
    : std::runtime_error(
          "stopped by " + SignalName(signalNumber) + " after " + std::to_string(rowsSoFar) + " rows" +
          (toStandardOutput ? "; they went to standard output, no file was written" : ": nothing was written")),
      signal(signalNumber),
      rows(rowsSoFar) {}

// The kind is checked before anything is added, so an unknown ending throws with files unchanged.
// The option name goes with each path.
void AddRecordOutputs(OutputSet& files, const RecordRequest& request) {
  const auto kind = OutputKindFor(request.output);
  if (!kind)
    throw std::runtime_error("unknown output type for " + request.output + " (use .csv, .wav, .edf, .bdf, .sr or -)");
  if (*kind != OutputKind::Csv && request.output == "-")
    throw std::runtime_error("a " + FileKindName(*kind) + " recording needs a file name");
  files.AddOutput(request.output, "-o");
  if (*kind == OutputKind::Csv && request.output != "-" && CsvMetadataNameFits(request.output))
    files.AddOutput(CsvMetadataPath(request.output), "-o");
  if (request.plot) files.AddOutput(*request.plot, "--plot");
  if (request.view && request.viewSnapshot) files.AddOutput(*request.viewSnapshot, "--view-snapshot");
}

RecordResult RunRecording(Host& host, Handle instance, const RecordRequest& request, OutputSet& files) {
  RecordResult result;
  LiveView* view = nullptr;
  SamplePublisher* publisher = nullptr;
  // The sinks are made before the session begins, so a refused output ends the run before any
  // sampling.
  auto sinks = MakeSinks(request, files, result.files, result.notes, view, publisher);

  SamplingSession session(host, instance);
  // Drops comments left from before this run; HandedOverFormulas reads them at the end and would
  // report them as this run's.
  TimebaseOf(host).comments.clear();
  session.Begin(request.live ? Pacing::ByTicks : Pacing::ByHost);
  result.channels = session.Channels();
  // Thrown before any sink's Begin, so no sink has started on its output yet.
  if (result.channels.empty()) throw NothingToRecord();

  RecordingHeader header;
  header.sampleInterval = SampleIntervalForIndex(host.Settings().rateIndex);
  // Zero tells the sinks that a continuous run has no planned length.
  header.plannedRows = request.continuous ? 0 : request.rows;
  for (const auto& [channel, formula] : request.formulas)
    header.givenFormulas.emplace_back(channel, WithDefaultSeparators(formula, host.Settings()));
  header.seed = request.seed;
  header.startTime = StartTime();
  for (int16_t channel : result.channels) header.channels.push_back(QueryChannelScale(host, instance, channel));
  result.sampleInterval = header.sampleInterval;
  // Every sink gets the complete header before the loop delivers the first row.
  for (auto& sink : sinks) sink->Begin(header);

  // The view stays on this thread, which owns its window; the files may be
  // written on a thread of their own, and the rows are published there first.
  std::vector<RecordingSink*> written;
  if (publisher != nullptr) written.push_back(publisher);
  for (auto& sink : sinks) {
    // These pointers are borrowed: sinks owns the objects and has to outlive the sampling loop.
    if (sink.get() != view && sink.get() != publisher) written.push_back(sink.get());
  }
  RunSamplingLoop(session, written, view, request, RateForIndex(host.Settings().rateIndex).samplesPerSecond, result);

  // The session ends before the formulas are read, and before any sink is finished.
  session.End();
  // The formulas handed over, and for the other channels those the run was given.
  ChannelFormulas formulas = HandedOverFormulas(host);
  for (const auto& given : header.givenFormulas) {
    // A formula the instance handed over wins over the one given for the same channel. With 1 and
    // 2 handed over and 1 and 3 given, only 3 is added.
    if (std::none_of(formulas.begin(), formulas.end(), [&](const auto& entry) { return entry.first == given.first; }))
      formulas.push_back(given);
  }
  // The given formulas were appended at the end, so the list has to be put back into channel
  // order.
  std::sort(formulas.begin(), formulas.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string unknown;  // the recorded channels whose formulas neither the command line nor the extension gave
  // If channels 1, 4 and 5 were recorded and only 1 has a formula, unknown becomes "ch4, ch5"; its
  // comma is what makes the note below say "them" instead of "it".
  for (int16_t channel : result.channels) {
    if (std::none_of(formulas.begin(), formulas.end(), [&](const auto& entry) { return entry.first == channel; }))
      unknown += (unknown.empty() ? "ch" : ", ch") + std::to_string(channel);
  }
  if (!unknown.empty())
    result.notes.push_back("no formula recorded for " + unknown + ": give " +
                           (unknown.find(',') == std::string::npos ? "it" : "them") +
                           " with --formula, or tick \"Send formulas to host\" in the settings");
  if (result.stopSignal != 0 || result.viewClosed) {
    // Reads, for example, "the view was closed after 1200 of 5000 rows"; a continuous run leaves
    // out " of 5000". The sinks are told before Finish because WavWriter, for one, writes the note
    // into its file there.
    const std::string note = (result.viewClosed ? std::string("the view was closed") : SignalName(result.stopSignal)) +
                             " after " + std::to_string(result.rows) +
                             (request.continuous ? "" : " of " + std::to_string(request.rows)) + " rows";
    for (auto& sink : sinks) sink->MarkStoppedEarly(note);
  }
  if (publisher != nullptr) publisher->SetEnding(RunEnding(result));
  for (auto& sink : sinks) sink->Finish(formulas);
  if (publisher != nullptr) {
    // Read after Finish, once the publisher has been through its last step, and while sinks still
    // keeps it alive.
    result.publishedTo = publisher->Endpoint();
    result.publishedRows = publisher->RowsPublished();
    result.noSubscriberCame = publisher->NoSubscriberCame();
  }
  // A signal while the outputs were being finished still abandons a run that is not live.
  if (const int signal = StopSignal(request); signal != 0 && !request.live) {
    const bool toStandardOutput = request.output == "-";
    if (toStandardOutput) files.OutputFor(request.output)->Close();  // every row out, or its write error
    // Thrown ahead of Commit, so the files of this run are not put in place. Rows already sent to
    // standard output cannot be taken back, which is why the message differs.
    throw RecordingStopped(signal, result.rows, toStandardOutput);
  }
  for (auto& sink : sinks) {
    for (std::string& note : sink->Notes()) result.notes.push_back(std::move(note));
  }
  // The callback sees the finished result, notes included, while the files are not yet in place;
  // if it throws, Commit is not reached.
  if (request.beforeCommit) request.beforeCommit(result);
  // Comes last, so that a failure in any earlier step leaves the outputs uncommitted.
  files.Commit();
  return result;
}

}  // namespace lumet
