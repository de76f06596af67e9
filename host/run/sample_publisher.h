// Publishes a live run's rows on a ZeroMQ socket as they are sampled, for
// subscribers in other processes: the rows, their indices and the run's description.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "host/core/output_set.h"
#include "host/run/message_buffers.h"
#include "host/sinks/recording_sink.h"

namespace lumet {

// An endpoint the run cannot publish on, refused before anything is sampled;
// what() is one line naming it and why.
struct PublishRefused : OutputRefused {
  using OutputRefused::OutputRefused;
};

// The topics of the messages, each sent as two frames: the topic, then its body.
inline constexpr const char* SamplesTopic = "samples";          // interleaved little-endian float32 in units
inline constexpr const char* RowsTopic = "rows";                // {"first": R, "count": K}, just before samples
inline constexpr const char* DescriptionTopic = "description";  // the run's channels and facts, once a second
inline constexpr const char* EndTopic = "end";                  // {"rows": N, "ended": HOW, ...}

class SamplePublisher : public RecordingSink {
 public:
  // Binds a publishing socket at endpoint (tcp://HOST:PORT or ipc://PATH);
  // throws PublishRefused when it does not parse, its address is in use, or
  // something already stands at its ipc path. Begin waits up to waitSeconds
  // for a first subscriber, or until *stop (may be null) is set.
  SamplePublisher(const std::string& endpoint, double waitSeconds, const volatile std::sig_atomic_t* stop);
  // Sends the end ("failed") of a run that did not finish, then closes the
  // socket, giving queued messages at most a second.
  ~SamplePublisher() override;
  SamplePublisher(const SamplePublisher&) = delete;
  SamplePublisher& operator=(const SamplePublisher&) = delete;

  void Begin(const RecordingHeader& header) override;
  // Never waits: a subscriber that does not keep up loses whole messages.
  void WriteRows(int64_t firstRow, const float* values, int rows) override;
  // How the run ended, for the end message ("complete" unless told otherwise).
  void SetEnding(const std::string& ending) { ending_ = ending; }
  void Finish(const ChannelFormulas& formulas) override;

  // The endpoint as bound (a wildcard port or path resolved).
  const std::string& Endpoint() const { return endpoint_; }
  int64_t RowsPublished() const { return rowsPublished_; }
  // Begin waited for a subscriber and none came.
  bool NoSubscriberCame() const { return waited_ && !subscribed_; }

 private:
  // Sends topic and body as one message of two frames; false when it was not taken.
  bool Send(const char* topic, const void* body, size_t bytes);
  void SendText(const char* topic, const std::string& text);
  // Reads the subscriptions that arrived; true when one came.
  bool TakeSubscriptions();
  void SendEnd(const ChannelFormulas* formulas);

  std::string ipcPath_;  // the socket file bound, which closing the socket leaves behind
  uint64_t ipcDevice_ = 0;
  uint64_t ipcInode_ = 0;
  void* context_ = nullptr;
  void* socket_ = nullptr;
  std::string endpoint_;
  double waitSeconds_;
  const volatile std::sig_atomic_t* stop_;
  RecordingHeader header_;
  std::string description_;  // the description's JSON text, sent again once a second
  std::chrono::steady_clock::time_point described_;
  MessageBuffers buffers_;  // the samples messages' room; outlives the context, which gives it back
  std::string ending_ = "complete";
  int64_t rowsSeen_ = 0;
  int64_t rowsPublished_ = 0;
  bool begun_ = false;
  bool ended_ = false;
  bool waited_ = false;
  bool subscribed_ = false;
};

}  // namespace lumet
