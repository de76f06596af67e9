// Opening a session on a document or a raw block, and saving the document back.
#include "host/documents/session.h"

#include "host/settings/settings_host.h"

namespace lumet {

std::vector<uint8_t> BlockInNativeOrder(Host& host, const StoredBlock& block) {
  if (block.bytes.size() > size_t(MaxStoredBlockLength)) {
    throw DocumentError("the stored settings block is " + std::to_string(block.bytes.size()) +
                        " bytes long, more than the " + std::to_string(MaxStoredBlockLength) + " a block may hold");
  }
  std::vector<uint8_t> bytes = block.bytes;
  if (block.byteOrder == NativeBlockByteOrder || bytes.empty()) return bytes;
  BlockSwapProc swapper = SettingsHost::Of(host).SettingsBlockSwapper();
  if (swapper == nullptr) throw DocumentError("the extension registered no procedure to convert its settings block");
  int32_t result = swapper(bytes.data(), 0, static_cast<int32_t>(bytes.size()));
  if (result != 0)
    throw DocumentError("the extension could not convert its settings block (" + std::to_string(result) + ")");
  return bytes;
}

Session::~Session() {
  // Runs before the members are destroyed, so the host still exists. Either may be null when
  // OpenSession failed halfway.
  if (host_ && instance_ != nullptr) host_->DisposeInstance(instance_);
}

void Session::Save(const std::vector<uint8_t>& block) {
  // Kept even without a path, so document() shows the latest block.
  document_.settingsBlock = StoredBlock{block, NativeBlockByteOrder};
  if (!documentPath_) return;
  WriteDocument(*documentPath_, document_);
  // Not reached when writing throws, so only finished writes count.
  ++saveCount_;
}

std::unique_ptr<Session> OpenSession(const SessionOptions& options) {
  std::unique_ptr<Session> session(new Session);
  session->documentPath_ = options.documentPath;
  session->document_.settings = options.settings;
  // Replaces the settings from the options as well.
  if (options.documentPath) session->document_ = ReadDocument(*options.documentPath);
  std::optional<StoredBlock> block = session->document_.settingsBlock;
  // A block file takes precedence over the document's own block.
  if (options.blockPath) block = StoredBlock{ReadBlockFile(*options.blockPath), options.blockByteOrder};

  const HostSettings& settings = session->document_.settings;
  if (options.makeHost) {
    session->host_ = options.makeHost(settings);
  } else {
    session->host_ = std::make_unique<Host>(settings);
    session->host_->Load(options.bundlePath);
  }
  Host& host = *session->host_;
  Host::Scope scope(host);
  session->instance_ = host.CreateInstance();
  if (session->instance_ == nullptr) throw std::runtime_error("the extension could not create an instance");

  SettingsHost& keeper = SettingsHost::Of(host);
  keeper.AttachInstance(session->instance_);
  Session* raw = session.get();
  // The raw pointer stays good when the unique_ptr is moved, since the Session itself does not
  // move. The sink is set before delivery, so a block stored during delivery is saved too.
  keeper.SetStoreSink([raw](const std::vector<uint8_t>& stored) { raw->Save(stored); });
  if (block && !block->bytes.empty()) keeper.DeliverBlock(session->instance_, BlockInNativeOrder(host, *block));
  return session;
}

}  // namespace lumet
