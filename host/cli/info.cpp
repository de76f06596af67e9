// lumet info: loads the bundle, creates an instance and prints what the host
// learned of the extension, then disposes of the instance: in words, with the
// numbers as exchanged (--verbose), or as JSON (--json).
#include <cinttypes>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "host/cli/document_options.h"
#include "toolbox/mac_roman.h"
#include "toolbox/terminal_text.h"

namespace lumet::cli {
namespace {

// CLI11 keeps references to these three variables when Setup binds them and writes the parsed
// values later, so they have to outlive Setup; Run and PrintInfo then read them.
DocumentOptions options;
bool verbose = false;
bool asJson = false;

// The extension's version word: its major version in the high half, its minor in the low.
std::string VersionWord(int32_t word) {
  // The cast to unsigned comes before the shift so that a negative word doesn't carry its sign
  // into the major part: 0x00010002 gives "1.2", and -1 gives "65535.65535".
  return std::to_string(uint32_t(word) >> 16) + "." + std::to_string(uint32_t(word) & 0xFFFF);
}

// Builds the whole answer before anything is printed. Names, command texts and alerts arrive in
// Mac Roman and are converted, because JSON strings must be UTF-8; the bundle path goes in
// unconverted.
nlohmann::json InfoJson(Host& host, Handle instance) {
  const StartupAnswers& startup = host.Startup();
  // Made an array explicitly: a default-constructed json value is null, so an extension without
  // items would otherwise print null instead of [].
  nlohmann::json commands = nlohmann::json::array();
  for (const ExtensionItem& item : host.ExtensionItems()) {
    // An item whose host id maps to no extension id stays in the list, with a null message.
    std::optional<ExtensionIdMapping> mapping = host.UnmapExtensionId(item.hostId);
    commands.push_back({{"text", MacRomanToUtf8(item.text)},
                        {"message", mapping ? nlohmann::json(mapping->extensionId) : nlohmann::json(nullptr)},
                        {"hostId", item.hostId},
                        {"kind", item.kind},
                        {"commandReference", item.commandRef}});
  }
  nlohmann::json alerts = nlohmann::json::array();
  for (const std::string& alert : host.Alerts()) alerts.push_back(MacRomanToUtf8(alert));
  return {{"bundle", host.BundlePath()},
          {"name", MacRomanToUtf8(host.GetName(instance, 0))},
          {"menuName", MacRomanToUtf8(host.GetName(instance, -32768))},
          {"version", VersionWord(startup.selector1)},
          {"versionWord", startup.selector1},
          {"selector2", startup.selector2},
          {"referenceNumber", host.ExtensionRef()},
          {"commands", commands},
          {"alerts", alerts}};
}

// The same facts as InfoJson, as lines of text. Strings go through TerminalText or TerminalSafe
// before they are printed, and alerts are only counted here, while the JSON lists their texts.
void PrintInfo(Host& host, Handle instance) {
  const StartupAnswers& startup = host.Startup();
  std::printf("bundle: %s\n", toolbox::TerminalSafe(host.BundlePath()).c_str());
  std::printf("name: %s\n", TerminalText(host.GetName(instance, 0)).c_str());
  std::printf("in a menu: %s\n", TerminalText(host.GetName(instance, -32768)).c_str());
  std::printf("version: %s\n", VersionWord(startup.selector1).c_str());
  if (verbose) {
    std::printf("reference number: %d\n", host.ExtensionRef());
    // One word shown twice, signed and as its raw bits: 65538 prints as 65538 (0x00010002).
    std::printf("selector 1: %" PRId32 " (0x%08" PRIX32 ")\n", startup.selector1, uint32_t(startup.selector1));
    std::printf("selector 2: %" PRId32 "\n", startup.selector2);
    std::printf("name (flags -32768): %s\n", TerminalText(host.GetName(instance, -32768)).c_str());
  }
  for (const ExtensionItem& item : host.ExtensionItems()) {
    std::optional<ExtensionIdMapping> mapping = host.UnmapExtensionId(item.hostId);
    std::printf("command: %s", TerminalText(item.text).c_str());
    if (mapping) std::printf(", sends message %u", unsigned(mapping->extensionId));
    if (verbose) {
      std::printf(" (host id %u", unsigned(item.hostId));
      if (mapping) std::printf(", extension id %u", unsigned(mapping->extensionId));
      std::printf(", kind %u, command reference %" PRId32 ")", unsigned(item.kind), item.commandRef);
    }
    std::printf("\n");
  }
  std::printf("alerts: %zu\n", host.Alerts().size());
}

void Setup(CLI::App& command) {
  AddDocumentOptions(command, options);
  command.add_flag("--verbose", verbose, "Also the numbers as exchanged: selector answers, ids, kinds");
  command.add_flag("--json", asJson, "One JSON object instead of text (described in lumet(1), JSON OUTPUT)");
}

int Run(const CommandContext& context) {
  // The session creates the instance (with a document's settings delivered, when
  // one is given) and disposes of it when it ends.
  std::unique_ptr<Session> session = OpenCommandSession(context, options);
  Host& host = session->host();
  // JSON takes precedence: verbose is read only by PrintInfo, so --verbose changes nothing here.
  if (asJson) {
    const nlohmann::json answer = InfoJson(host, session->instance());
    // Non-ASCII characters are written as UTF-8, not escaped. With the replace handler, invalid
    // bytes, possible in a bundle path, become U+FFFD; the default handler would throw.
    std::printf("%s\n", answer.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
  } else {
    PrintInfo(host, session->instance());
  }
  return 0;
}

CommandRegistration infoCommand{"info", "Load the bundle, create an instance and report what the host learns", Setup,
                                Run};

}  // namespace
}  // namespace lumet::cli
