// The shared document and block options, and opening a session from them.
#include "host/cli/document_options.h"

#include "toolbox/terminal_text.h"

namespace lumet::cli {

// Parsed options become a SessionOptions, whose makeHost callback builds the host through
// LoadCommandHost. Under UnreadableBlock::Refused the alert sink is off while the session opens;
// an alert kept by the host then becomes a UsageError, and with none, printing is switched back on
// before the session is returned.
void AddDocumentOptions(CLI::App& command, DocumentOptions& options) {
  CLI::Option* document =
      command.add_option("-d,--document", options.document, "a Lumet document: host settings and stored settings");
  CLI::Option* block = command.add_option("--block", options.block, "a raw stored settings block to deliver");
  command.add_option("--block-byte-order", options.blockByteOrder, "byte order of the --block file")
      ->check(CLI::IsMember({"little", "big"}));
  document->excludes(block);
}

namespace {

// An alert's first sentence, without its full stop.
std::string FirstSentence(const std::string& text) {
  // Without ". " the whole text is taken, and only then can a full stop remain to be dropped: "Bad
  // block. Using defaults." and "Bad block." both give "Bad block".
  const size_t end = text.find(". ");
  std::string sentence = text.substr(0, end);
  if (!sentence.empty() && sentence.back() == '.') sentence.pop_back();
  return sentence;
}

}  // namespace

std::unique_ptr<Session> OpenCommandSession(const CommandContext& context, const DocumentOptions& options,
                                            HostSettings settings, UnreadableBlock unreadable) {
  SessionOptions session;
  session.bundlePath = context.bundlePath;
  session.settings = settings;
  if (!options.document.empty()) session.documentPath = options.document;
  if (!options.block.empty()) session.blockPath = options.block;
  const bool refusing = unreadable == UnreadableBlock::Refused;
  // The context is captured by reference, so it must outlive every call of makeHost.
  session.makeHost = [&context, refusing](const HostSettings& hostSettings) {
    std::unique_ptr<Host> host = LoadCommandHost(context, hostSettings);
    // While the block is delivered, an alert is kept for the refusal instead of shown.
    if (refusing) host->SetAlertSink(nullptr);
    return host;
  };
  std::unique_ptr<Session> opened;
  try {
    session.blockByteOrder = ParseByteOrder(options.blockByteOrder);
    opened = OpenSession(session);
  } catch (const DocumentError& error) {
    throw UsageError(error.what());
  }
  if (!refusing) return opened;
  Host& host = opened->host();
  if (!host.Alerts().empty()) {
    const std::string source = options.block.empty() ? "-d " + options.document : "--block " + options.block;
    // The source comes from the command line and needs escaping only; the alert is Mac OS Roman,
    // so it goes through TerminalText to be converted as well.
    throw UsageError(toolbox::TerminalSafe(source) + ": " + TerminalText(FirstSentence(host.Alerts().front())) +
                     ": nothing was recorded");
  }
  PrintAlerts(host);
  return opened;
}

}  // namespace lumet::cli
