// lumet record: records a sampling run of an instance to a CSV, WAV, EDF+,
// BDF+ or sigrok session file (or standard output) with an optional plot,
// driving the run as the host does.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

#include "extension/formula/formula_engine.h"
#include "host/cli/command_registry.h"
#include "host/cli/document_options.h"
#include "host/core/output_set.h"
#include "host/core/program_files.h"
#include "host/core/range_names.h"
#include "host/core/range_table.h"
#include "host/run/channel_request.h"
#include "host/run/progress_bar.h"
#include "host/run/record_job.h"
#include "host/threads/stop_signals.h"
#include "host/timebase/rate_table.h"
#include "lumet/host_records.h"
#include "lumet/wire_codes.h"
#include "toolbox/clock.h"
#include "toolbox/mac_roman.h"
#include "toolbox/pascal_text.h"
#include "toolbox/terminal_text.h"

namespace lumet::cli {
namespace {

constexpr double DefaultSeconds = 10.0;

struct Options {
  std::optional<double> seconds;
  std::optional<int64_t> rows;
  std::optional<double> rate;
  std::optional<int> channels;        // without a document; a document brings its own
  std::vector<std::string> formulas;  // N=TEXT
  std::vector<std::string> ranges;    // N=RANGE
  std::vector<int> offs;
  std::optional<uint32_t> seed;
  std::optional<std::string> output;
  std::optional<std::string> plot;
  bool raw = false;
  bool live = false;
  bool view = false;
  bool continuous = false;
  std::optional<std::string> viewSnapshot;
  bool quiet = false;
  std::optional<std::string> stdoutFormat;  // csv or f32
  std::optional<std::string> publish;
  std::optional<double> publishWait;
};
Options options;
DocumentOptions documentOptions;
int16_t hostChannels = 0;  // the channels the host offers in this run

void Setup(CLI::App& command) {
  AddDocumentOptions(command, documentOptions);
  command.add_option("--seconds", options.seconds, "Duration to record (default 10)");
  command.add_option("--rows", options.rows, "Rows to record instead of a duration")
      ->check(CLI::Range(int64_t(1), int64_t(INT32_MAX)));
  command.add_option("--rate", options.rate, "Samples per second: 100, 200, 400, 1000 ... 200000");
  command.add_option("--channels", options.channels, "Channels the host offers (default 16, or the document's)")
      ->check(CLI::Range(1, MaxChannels));
  command.add_option("--formula", options.formulas, "N=TEXT: switch channel N on with this formula")
      ->allow_extra_args(false);
  command
      .add_option("--range", options.ranges,
                  "N=RANGE: channel N on the host's input range RANGE, named as show prints it (2 V, 500 mV, "
                  "100 uV) or by index (5 to 20)")
      ->allow_extra_args(false);
  command.add_option("--off", options.offs, "N: switch channel N off")->allow_extra_args(false);
  command.add_option("--seed", options.seed, "Reproducible noise: the microsecond clock counts from N");
  command.add_option(
      "-o,--output", options.output,
      "recording.csv (default, with recording.csv-metadata.json), NAME.wav, NAME.edf (16-bit EDF+), NAME.bdf "
      "(24-bit BDF+), NAME.sr (sigrok session), or - for standard output");
  command.add_option("--plot", options.plot, "Also draw the traces into this PNG");
  command.add_flag("--raw", options.raw, "CSV: the converter values as delivered");
  command.add_flag("--live", options.live, "Record in real time, paced by the tick clock");
  command.add_flag("--continuous", options.continuous,
                   "With --live: record until Ctrl-C (or Escape or the close box of --view), not for a duration");
  command.add_flag("--view", options.view,
                   "With --live: show the channels arriving in a window; Space pauses the drawing, M shows the "
                   "measurements beside each trace, F the spectrum, the pointer reads a trace, Escape or the close "
                   "box stop the run");
  command.add_option("--view-snapshot", options.viewSnapshot,
                     "With --view: write the window's last picture to this PNG");
  command.add_flag("--quiet", options.quiet, "No summary line and no progress bar");
  command
      .add_option("--stdout-format", options.stdoutFormat,
                  "With -o -: csv (the table, default) or f32 (interleaved little-endian float32 in each channel's "
                  "units, NaN where there is no value)")
      ->check(CLI::IsMember({"csv", "f32"}));
  command
      .add_option("--publish", options.publish,
                  "With --live: also publish the rows on a ZeroMQ socket bound at ENDPOINT (tcp://HOST:PORT or "
                  "ipc://PATH), topics samples, rows, description and end (see the manual)")
      ->type_name("ENDPOINT");
  command
      .add_option("--publish-wait", options.publishWait,
                  "With --publish: wait up to SECONDS for a first subscriber before sampling")
      ->type_name("SECONDS");
}

// "N=VALUE" into N and VALUE.
std::pair<int, std::string> SplitChannelArgument(const std::string& argument, const char* option) {
  const size_t equals = argument.find('=');
  int channel = 0;
  if (equals != std::string::npos) {
    try {
      size_t used = 0;
      channel = std::stoi(argument.substr(0, equals), &used);
      if (used != equals) channel = 0;
    } catch (const std::exception&) {
      channel = 0;
    }
  }
  if (channel == 0) throw UsageError(std::string(option) + " expects N=VALUE with a channel number N, not " + argument);
  return {channel, argument.substr(equals + 1)};
}

void CheckChannel(int channel, const char* option) {
  if (channel < 1 || channel > hostChannels) {
    throw UsageError(std::string(option) + ": channel " + std::to_string(channel) + " is not one of the host's " +
                     std::to_string(hostChannels) + " channels (see --channels)");
  }
}

// A range named as show prints it ("2 V", "500 mV"), or a bare whole number: its index.
int16_t RangeIndexFromOption(const std::string& text) {
  if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
    if (text.size() <= 2 && std::stoi(text) >= FirstRangeIndex && std::stoi(text) <= LastRangeIndex) {
      return int16_t(std::stoi(text));
    }
    throw UsageError("--range: the range index must be " + std::to_string(FirstRangeIndex) + " to " +
                     std::to_string(LastRangeIndex) + ", not " + text);
  }
  if (auto index = RangeIndexForName(text)) return *index;
  throw UsageError("--range: " + text + " is not one of the host's ranges (" + RangeNameList() + ") nor an index (" +
                   std::to_string(FirstRangeIndex) + " to " + std::to_string(LastRangeIndex) + ")");
}

// The channel changes of the command line, by channel, each formula checked.
std::map<int16_t, ChannelRequest> ChannelRequests() {
  std::map<int16_t, ChannelRequest> requests;
  for (const std::string& argument : options.formulas) {
    auto [channel, text] = SplitChannelArgument(argument, "--formula");
    CheckChannel(channel, "--formula");
    std::string macRoman;
    size_t failed = 0;
    if (!Utf8ToMacRoman(text, macRoman, &failed)) {
      throw UsageError("--formula: channel " + std::to_string(channel) + ": the character at byte " +
                       std::to_string(failed + 1) + " has no place in a formula");
    }
    if (macRoman.size() > size_t(MaxFormulaLength)) {
      throw UsageError("--formula: channel " + std::to_string(channel) + ": the formula is longer than " +
                       std::to_string(MaxFormulaLength) + " characters");
    }
    requests[int16_t(channel)].channel = int16_t(channel);
    requests[int16_t(channel)].formula = macRoman;
  }
  for (const std::string& argument : options.ranges) {
    auto [channel, text] = SplitChannelArgument(argument, "--range");
    CheckChannel(channel, "--range");
    requests[int16_t(channel)].channel = int16_t(channel);
    requests[int16_t(channel)].rangeIndex = RangeIndexFromOption(text);
  }
  for (int channel : options.offs) {
    CheckChannel(channel, "--off");
    requests[int16_t(channel)].channel = int16_t(channel);
    requests[int16_t(channel)].off = true;
  }
  return requests;
}

// Compiles a formula with the extension's own engine, against the host's
// handles and separators; throws the error the user sees when it fails.
void CheckFormula(Host& host, int16_t channel, const std::string& macRoman) {
  Str255 text;
  ToPascal(macRoman, text);
  const uint16_t separators =
      PackSeparators(uint8_t(host.Settings().listSeparator), uint8_t(host.Settings().decimalSeparator));
  Host::Scope scope(host);
  Handle program = nullptr;
  int16_t position = 0;
  const int16_t error = CompileFormula(*host.ServiceTable(), text, separators, &program, &position);
  if (program != nullptr) lumet::services::DisposeHandle(*host.ServiceTable(), program);
  if (error == 0) return;

  Str255 status{};
  DescribeCompileResult(*host.ServiceTable(), host.ExtensionStrings(), error, status);
  std::string description = TerminalText(FromPascal(status));
  if (description.empty()) description = "error " + std::to_string(error);
  throw UsageError("--formula: channel " + std::to_string(channel) + ": " + description + " at position " +
                   std::to_string(position) + " in " + TerminalText(macRoman));
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%g", value);
  return text;
}

int16_t RateIndexFromOption(double rate) {
  if (auto index = RateIndexForSamplesPerSecond(rate)) return *index;
  std::string known;
  for (const SamplingRate& entry : SamplingRates) known += (known.empty() ? "" : ", ") + Number(entry.samplesPerSecond);
  throw UsageError("--rate: " + Number(rate) + " is not one of the host's rates (" + known + ")");
}

// The rows a duration asks for, refused when they are too many.
int64_t RowsForSeconds(double seconds, double samplesPerSecond) {
  const double rows = std::round(seconds * samplesPerSecond);
  // The extension counts a run's rows in 32 bits.
  if (!(rows <= double(INT32_MAX))) throw UsageError("too long: a run holds at most 2147483647 rows");
  return int64_t(rows);
}

// What the options ask for once they are known to agree with each other.
struct Plan {
  std::string output;
  std::optional<std::string> plot;
  std::optional<int16_t> rateIndex;
};

// Refuses options that contradict each other or name what the host lacks.
Plan ValidateOptions() {
  if (options.seconds && options.rows) throw UsageError("give --seconds or --rows, not both");
  if (options.seconds && !(*options.seconds > 0 && std::isfinite(*options.seconds))) {
    throw UsageError("--seconds: a duration is a positive number of seconds, not " + Number(*options.seconds));
  }
  Plan plan;
  plan.output = options.output.value_or("recording.csv");
  const std::optional<OutputKind> kind = OutputKindFor(plan.output);
  if (!kind) throw UsageError("-o: " + plan.output + " is neither .csv, .wav, .edf, .bdf, .sr nor -");
  if (options.raw && kind != OutputKind::Csv) throw UsageError("--raw applies to CSV output only");
  if (plan.output == "-" && kind != OutputKind::Csv)
    throw UsageError("a " + FileKindName(*kind) + " recording needs a file name");
  if (options.view && !options.live) throw UsageError("--view shows a live run: give --live too");
  if (options.continuous && !options.live) throw UsageError("--continuous records a live run: give --live too");
  if (options.continuous && (options.seconds || options.rows))
    throw UsageError("--continuous records until it is stopped: give no --seconds or --rows");
  if (options.viewSnapshot && !options.view) throw UsageError("--view-snapshot needs --view");
  if (options.stdoutFormat && plan.output != "-") throw UsageError("--stdout-format applies to -o - only");
  if (options.stdoutFormat == "f32" && options.raw) throw UsageError("--raw applies to CSV output only");
  if (options.stdoutFormat == "f32" && isatty(STDOUT_FILENO))
    throw UsageError("--stdout-format f32 writes binary samples: send them to a pipe or a file, not the terminal");
  if (options.publish && !options.live) throw UsageError("--publish sends a live run: give --live too");
  if (options.publishWait && !options.publish) throw UsageError("--publish-wait needs --publish");
  if (options.publishWait && !(*options.publishWait >= 0 && *options.publishWait <= 3600)) {
    throw UsageError("--publish-wait: a wait is 0 to 3600 seconds, not " + Number(*options.publishWait));
  }
  if (options.channels && !documentOptions.document.empty()) {
    throw UsageError("--channels applies without a document only: a document brings its own channel count");
  }
  plan.plot = options.plot;
  if (!options.output && !plan.plot) plan.plot = "recording.png";
  if (options.rate) plan.rateIndex = RateIndexFromOption(*options.rate);
  return plan;
}

// The recording the options describe, its files told apart before anything is
// loaded or written. The rows and formulas follow once the instance is known.
RecordRequest BuildRequest(const Plan& plan, const CommandContext& context, OutputSet& files, ProgressBar& progress) {
  RecordRequest request;
  request.output = plan.output;
  request.plot = plan.plot;
  request.rawValues = options.raw;
  request.live = options.live;
  request.continuous = options.continuous;
  request.stop = StopSignals::Flag();
  request.seed = options.seed;
  request.view = options.view;
  request.viewSnapshot = options.viewSnapshot;
  if (options.stdoutFormat == "f32") request.stdoutFormat = StdoutFormat::Float32;
  request.publish = options.publish;
  request.publishWait = options.publishWait.value_or(0.0);
  request.notice = [&progress](const std::string& text) {
    progress.End();
    std::fprintf(stderr, "lumet: %s\n", toolbox::TerminalSafe(text).c_str());
  };
  try {
    if (!documentOptions.document.empty()) files.AddInput(documentOptions.document, "-d");
    if (!documentOptions.block.empty()) files.AddInput(documentOptions.block, "--block");
    AddProgramFiles(files, context.bundlePath);
    AddRecordOutputs(files, request);
  } catch (const OutputRefused& refused) {
    throw UsageError(refused.what());
  }
  return request;
}

// Hands the command line's channel changes to the instance, each formula
// checked first, and settles the rate and the rows of the run.
void DeliverChannelChanges(Host& host, Handle instance, const Plan& plan, RecordRequest& request) {
  hostChannels = OfferedChannelCount(host.Settings().channelCount);
  const auto requests = ChannelRequests();
  for (const auto& [channel, channelRequest] : requests) {
    if (channelRequest.formula) CheckFormula(host, channel, *channelRequest.formula);
  }

  InstanceBlock rateQuery{instance};
  host.Settings().rateIndex =
      plan.rateIndex.value_or(RateForIndex(int16_t(host.Call(int16_t(Selector::GetRateIndex), &rateQuery))).index);
  for (const auto& [channel, channelRequest] : requests) {
    DeliverChannelRequest(host, instance, channelRequest);
    if (channelRequest.formula) request.formulas.emplace_back(channel, MacRomanToUtf8(*channelRequest.formula));
  }

  const double samplesPerSecond = RateForIndex(host.Settings().rateIndex).samplesPerSecond;
  request.rows = options.continuous ? int64_t(INT32_MAX)
                 : options.rows     ? *options.rows
                                    : RowsForSeconds(options.seconds.value_or(DefaultSeconds), samplesPerSecond);
  if (request.rows < 1) throw UsageError("nothing to record: the duration is shorter than one sample");
  if (request.rows > INT32_MAX) throw UsageError("too long: a run holds at most 2147483647 rows");
}

// The run itself, its failures as the errors the user sees.
RecordResult DeliverRecording(Host& host, Handle instance, const RecordRequest& request, OutputSet& files) {
  try {
    return RunRecording(host, instance, request, files);
  } catch (const RecordingStopped& stopped) {
    throw CommandError(stopped.what(), 128 + stopped.signal);
  } catch (const NothingToRecord& nothing) {
    throw UsageError(nothing.what());
  } catch (const OutputRefused& refused) {
    throw UsageError(refused.what());
  } catch (const OutputError& error) {
    if (error.error == EPIPE) throw CommandError("", QuietPipeExit);
    throw CommandError(error.what(), RunFailedExit);
  } catch (const std::runtime_error& error) {
    throw CommandError(error.what(), RunFailedExit);
  }
}

// The summary line (unless --quiet).
void PrintSummary(const RecordResult& result, const Plan& plan, const char* rateLabel) {
  std::FILE* summary = plan.output == "-" ? stderr : stdout;
  if (!options.quiet) {
    std::string files;
    for (const std::string& file : result.files) files += (files.empty() ? "" : ", ") + file;
    if (files.empty()) files = "standard output";
    std::string end;
    if (result.viewClosed) {
      end = " (stopped: the view was closed)";
    } else if (result.stopSignal != 0) {
      // A run without a planned end is stopped, not stopped early.
      end = std::string(options.continuous ? " (stopped by " : " (stopped early by ") + SignalName(result.stopSignal) +
            ")";
    } else if (result.interrupted && !result.overrun) {
      end = " (stopped early)";
    }
    // A live run also tells how far it fell behind the tick clock at worst.
    if (options.live) {
      const long long lag = (long long)result.largestLag;
      end += "; the largest lag was " + std::to_string(lag) + (lag == 1 ? " row (" : " rows (") +
             std::to_string(std::llround(double(lag) * result.sampleInterval * 1000.0)) + " ms)";
    }
    if (!result.publishedTo.empty()) {
      end += "; published " + std::to_string((long long)result.publishedRows) + " rows to " + result.publishedTo;
      if (result.noSubscriberCame) end += " (no subscriber came in the wait)";
    }
    std::fprintf(summary, "recorded %lld rows of %zu channel%s at %s to %s%s\n", (long long)result.rows,
                 result.channels.size(), result.channels.size() == 1 ? "" : "s", rateLabel,
                 toolbox::TerminalSafe(files).c_str(), end.c_str());
  }
}

// Throws OutputError when what went to standard output so far cannot be written.
void CheckStandardOutput() {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return;
  const int error = errno != 0 ? errno : EIO;
  OutputError failure(std::string("cannot write standard output: ") + std::strerror(error));
  failure.error = error;
  throw failure;
}

// The exit code of a recording that ran: what the run's end says.
int ExitCode(const RecordResult& result) {
  if (result.overrun) {
    std::fprintf(stderr,
                 "lumet: the recording fell more than 16000 rows behind real time after %lld rows and ended; "
                 "the rows recorded are kept\n",
                 (long long)result.rows);
    return RunFailedExit;
  }
  // Ctrl-C is how a live run is meant to end; any other stop signal is told
  // in a line of its own and by its exit code, the rows kept all the same.
  if (result.stopSignal != 0 && result.stopSignal != SIGINT) {
    std::fprintf(stderr, "lumet: stopped by %s after %lld rows; the rows recorded are kept\n",
                 SignalName(result.stopSignal).c_str(), (long long)result.rows);
    return 128 + result.stopSignal;
  }
  return 0;
}

int Run(const CommandContext& context) {
  // From here on SIGINT, SIGTERM and SIGHUP end the run through its own checks.
  StopSignals signals;
  const Plan plan = ValidateOptions();
  // Its line is ended before any other text: the summary, a notice, an error.
  ProgressBar progress(!options.quiet && isatty(STDERR_FILENO));
  OutputSet files;
  RecordRequest request = BuildRequest(plan, context, files, progress);

  // Seeds are drawn when the settings are delivered and again at the run's set-up.
  if (options.seed) UseCountingMicroseconds(*options.seed);
  HostSettings settings;
  if (options.channels) settings.channelCount = int16_t(*options.channels);
  std::unique_ptr<Session> session = OpenCommandSession(context, documentOptions, settings, UnreadableBlock::Refused);
  Host& host = session->host();
  DeliverChannelChanges(host, session->instance(), plan, request);
  request.progress = [&progress](int64_t done, int64_t total) {
    progress.Update(done, options.continuous ? 0 : total);  // a run without an end shows no bar
  };

  // The progress line ends before the files are put in place; the summary
  // follows once they are, so it never tells of a run that was then refused.
  request.beforeCommit = [&progress](const RecordResult&) { progress.End(); };
  const RecordResult result = DeliverRecording(host, session->instance(), request, files);
  PrintSummary(result, plan, RateForIndex(host.Settings().rateIndex).label);
  if (plan.output != "-") CheckStandardOutput();
  // The outputs' remarks, once the run is known to have succeeded.
  for (const std::string& note : result.notes) std::fprintf(stderr, "lumet: %s\n", toolbox::TerminalSafe(note).c_str());
  return ExitCode(result);
}

// CSV values are in each channel's units (range-derived channels in the
// range's unit); values the extension marks as none (not a number, failed, far
// out of range) are empty fields, NaN in WAV and sigrok sessions. --raw keeps
// the values as delivered, WAV the converter values; EDF+ and BDF+ hold them in
// the channel's units as 16- or 24-bit steps of its range, sigrok sessions as floats.
CommandRegistration recordCommand{
    "record",
    "Record a sampling run to a CSV, WAV, EDF+, BDF+ or sigrok session file (default recording.csv with the plot "
    "recording.png); CSV values in each channel's units, empty where the extension delivers no value",
    Setup, Run};

}  // namespace
}  // namespace lumet::cli
