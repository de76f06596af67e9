// lumet info: loads the bundle, creates an instance and prints what the host
// learned of the extension, then disposes of the instance.
#include <cinttypes>
#include <cstdio>

#include "host/cli/document_options.h"
#include "toolbox/terminal_text.h"

namespace lumet::cli {
namespace {

DocumentOptions options;

void Setup(CLI::App& command) { AddDocumentOptions(command, options); }

int Run(const CommandContext& context) {
  // The session creates the instance (with a document's settings delivered, when
  // one is given) and disposes of it when it ends.
  std::unique_ptr<Session> session = OpenCommandSession(context, options);
  Host* host = &session->host();
  const StartupAnswers& startup = host->Startup();
  std::printf("bundle: %s\n", toolbox::TerminalSafe(host->BundlePath()).c_str());
  std::printf("reference number: %d\n", host->ExtensionRef());
  std::printf("selector 1: %" PRId32 " (0x%08" PRIX32 ")\n", startup.selector1, uint32_t(startup.selector1));
  std::printf("selector 2: %" PRId32 "\n", startup.selector2);

  Handle instance = session->instance();
  std::printf("name: %s\n", TerminalText(host->GetName(instance, 0)).c_str());
  std::printf("name (flags -32768): %s\n", TerminalText(host->GetName(instance, -32768)).c_str());
  for (const ExtensionItem& item : host->ExtensionItems()) {
    std::optional<ExtensionIdMapping> mapping = host->UnmapExtensionId(item.hostId);
    std::printf("command: %s (host id %u", TerminalText(item.text).c_str(), unsigned(item.hostId));
    if (mapping) std::printf(", extension id %u", unsigned(mapping->extensionId));
    std::printf(", kind %u, command reference %" PRId32 ")\n", unsigned(item.kind), item.commandRef);
  }
  std::printf("alerts: %zu\n", host->Alerts().size());
  return 0;
}

CommandRegistration infoCommand{"info", "Load the bundle, create an instance and report what the host learns", Setup,
                                Run};

}  // namespace
}  // namespace lumet::cli
