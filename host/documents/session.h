// A working session: a host built with a document's settings, the bundle
// loaded, one instance created and the stored settings delivered to it; the
// document saved back whenever the extension stores new settings.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/core/host.h"
#include "host/documents/document.h"

namespace lumet {

struct SessionOptions {
  std::string bundlePath;
  // A document to open: its host settings and stored block. Saved back (temp
  // file, then rename) each time the extension stores a block.
  std::optional<std::string> documentPath;
  // Or a raw stored block of the given byte order (not saved back).
  std::optional<std::string> blockPath;
  BlockByteOrder blockByteOrder = NativeBlockByteOrder;
  // The host's settings when there is no document.
  HostSettings settings;
  // Makes the host (the lumet command passes its own, which prints alerts and
  // loads the bundle); by default a plain Host that loads bundlePath.
  std::function<std::unique_ptr<Host>(const HostSettings&)> makeHost;
};

class Session {
 public:
  ~Session();  // disposes of the instance
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Host& host() { return *host_; }
  Handle instance() const { return instance_; }
  // The document as it now stands (its block the one stored last).
  const HostDocument& document() const { return document_; }
  // How many times the document was written back.
  int SaveCount() const { return saveCount_; }

 private:
  friend std::unique_ptr<Session> OpenSession(const SessionOptions& options);
  Session() = default;
  void Save(const std::vector<uint8_t>& block);

  std::unique_ptr<Host> host_;
  Handle instance_ = nullptr;
  HostDocument document_;
  std::optional<std::string> documentPath_;
  int saveCount_ = 0;
};

// Throws DocumentError (document, block file, conversion: an input that cannot
// be used) or BundleError; an instance the extension could not create is a
// std::runtime_error, a failure of the run rather than of its inputs.
std::unique_ptr<Session> OpenSession(const SessionOptions& options);

// Converts a stored block to this machine's byte order with the swap procedure
// the extension registered for its settings block (the block is left as it is
// when it already is in that order). Throws DocumentError when no procedure is
// registered or the procedure refuses the block, and for a block longer than
// a message can carry (MaxStoredBlockLength), which is never cut.
std::vector<uint8_t> BlockInNativeOrder(Host& host, const StoredBlock& block);

}  // namespace lumet
