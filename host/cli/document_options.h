// The options every lumet command that makes an instance shares: a document
// (-d FILE) or a raw stored block (--block FILE, --block-byte-order), and the
// session they open.
#pragma once

#include <memory>
#include <string>

#include "host/cli/command_registry.h"
#include "host/documents/session.h"

namespace lumet::cli {

struct DocumentOptions {
  std::string document;                   // -d, --document
  std::string block;                      // --block
  std::string blockByteOrder = "little";  // --block-byte-order
};

// Adds -d/--document, --block and --block-byte-order (little or big) to command;
// a document and a block exclude each other.
void AddDocumentOptions(CLI::App& command, DocumentOptions& options);

// What a command makes of a stored block the extension cannot read: an alert
// to show (as show, info and settings do), or a refusal (record: the user
// asked for those settings, the defaults would be others).
enum class UnreadableBlock { Alert, Refused };

// A session on the context's bundle, through LoadCommandHost (alerts printed as
// "alert: TEXT"), with the document's settings and stored block, or the raw
// block, delivered to a new instance. The document is saved back whenever the
// extension stores new settings. A document, block or bundle that cannot be
// used is a UsageError (exit code 2); so is, when refused, a block the
// extension alerts it cannot read: "-d NAME: REASON: nothing was recorded",
// the reason the alert's first sentence.
std::unique_ptr<Session> OpenCommandSession(const CommandContext& context, const DocumentOptions& options,
                                            HostSettings settings = {},
                                            UnreadableBlock unreadable = UnreadableBlock::Alert);

}  // namespace lumet::cli
