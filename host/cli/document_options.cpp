// The shared document and block options, and opening a session from them.
#include "host/cli/document_options.h"

namespace lumet::cli {

// Binds the document and block flags to the caller's DocumentOptions, then turns the parsed values
// into an open session. Parsing writes through those references, so the options object must
// outlive it, and OpenCommandSession belongs after parsing. Problems with the inputs surface as
// usage errors.
void AddDocumentOptions(CLI::App& command, DocumentOptions& options) {
  CLI::Option* document =
      command.add_option("-d,--document", options.document, "a Lumet document: host settings and stored settings");
  CLI::Option* block = command.add_option("--block", options.block, "a raw stored settings block to deliver");
  command.add_option("--block-byte-order", options.blockByteOrder, "byte order of the --block file")
      ->check(CLI::IsMember({"little", "big"}));
  document->excludes(block);
}

std::unique_ptr<Session> OpenCommandSession(const CommandContext& context, const DocumentOptions& options,
                                            HostSettings settings) {
  SessionOptions session;
  session.bundlePath = context.bundlePath;
  session.settings = settings;
  // An empty string means the flag was not given, so the session's path is left unset.
  if (!options.document.empty()) session.documentPath = options.document;
  if (!options.block.empty()) session.blockPath = options.block;
  // The context is captured by reference, so it must stay alive for as long as this callback may
  // be called.
  session.makeHost = [&context](const HostSettings& hostSettings) { return LoadCommandHost(context, hostSettings); };
  try {
    session.blockByteOrder = ParseByteOrder(options.blockByteOrder);
    return OpenSession(session);
  } catch (const DocumentError& error) {
    throw UsageError(error.what());
  }
}

}  // namespace lumet::cli
