// Publishes a live run's rows on a ZeroMQ socket as they are sampled, for
// subscribers in other processes: the rows, their indices and the run's description.
//
// Every message is two frames, the topic and its body:
//
//   description  {"channels": [1, 2], "names": ["ch1", "ch2"], "units": ["V", "mA"],
//                 "ranges": [{"bottom": -10, "top": 10}, ...], "rate": 2000,
//                 "formulas": ["sin(2*π*t)", null], "seed": 7, "start": "2027-01-05T00:31:12Z",
//                 "plannedRows": 20000, "sampleFormat": "<f4"}
//   rows         {"first": 4000, "count": 40}
//   samples      count × channels float32, little-endian, row by row, in each channel's units
//   end          {"rows": 20000, "published": 20000, "ended": "complete", "formulas": [...]}
//
// The description goes out first and again at least once a second; each block
// of rows is a rows message and then its samples message. The socket is an
// XPUB so that the wait for a first subscriber sees subscriptions arrive; it
// drops whole messages for a subscriber that lets 100 of them queue up, so a
// slow subscriber never holds the run back and finds the gap by the indices.
#include "host/run/sample_publisher.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zmq.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "host/formats/float32_writer.h"
#include "lumet/wire_codes.h"

namespace lumet {

namespace {

using nlohmann::ordered_json;

// Messages queued for one subscriber before the next are dropped for it:
// about a second of a live run's blocks.
constexpr int SendHighWaterMark = 100;
// How long queued messages may still go out once the socket is closed.
constexpr int LingerMilliseconds = 1000;
constexpr auto DescriptionInterval = std::chrono::milliseconds(1000);
// How long the wait goes on for more subscribers once the first came.
constexpr auto LaterSubscribersWait = std::chrono::milliseconds(250);
// The wait for a subscriber looks at the stop flag this often.
constexpr long WaitSliceMilliseconds = 50;

[[noreturn]] void Refuse(const std::string& endpoint, const std::string& why) {
  throw PublishRefused("--publish " + endpoint + ": " + why);
}

bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

// The formulas of channels, in their order; null where none is known.
ordered_json FormulaList(const std::vector<ChannelScale>& channels, const ChannelFormulas& formulas) {
  ordered_json list = ordered_json::array();
  for (const ChannelScale& channel : channels) {
    ordered_json formula = nullptr;
    for (const auto& [number, text] : formulas)
      if (number == channel.channel) formula = text;
    list.push_back(formula);
  }
  return list;
}

std::string DescriptionText(const RecordingHeader& header) {
  ordered_json channels = ordered_json::array();
  ordered_json names = ordered_json::array();
  ordered_json units = ordered_json::array();
  ordered_json ranges = ordered_json::array();
  for (const ChannelScale& channel : header.channels) {
    channels.push_back(channel.channel);
    names.push_back("ch" + std::to_string(channel.channel));
    units.push_back(channel.units);
    const double half = channel.unitsPerConverter * NominalTop;
    ranges.push_back({{"bottom", channel.centre - half}, {"top", channel.centre + half}});
  }
  ordered_json description = {{"channels", channels},
                              {"names", names},
                              {"units", units},
                              {"ranges", ranges},
                              {"rate", std::llround(1.0 / header.sampleInterval)},
                              {"formulas", FormulaList(header.channels, header.givenFormulas)},
                              {"seed", header.seed ? ordered_json(*header.seed) : ordered_json(nullptr)},
                              {"start", header.startTime},
                              {"plannedRows", header.plannedRows},
                              {"sampleFormat", "<f4"}};
  return description.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace

SamplePublisher::SamplePublisher(const std::string& endpoint, double waitSeconds,
                                 const volatile std::sig_atomic_t* stop)
    : endpoint_(endpoint), waitSeconds_(waitSeconds), stop_(stop) {
  if (!StartsWith(endpoint, "tcp://") && !StartsWith(endpoint, "ipc://"))
    Refuse(endpoint, "not an endpoint (tcp://HOST:PORT or ipc://PATH)");
  if (StartsWith(endpoint, "ipc://")) {
    const std::string path = endpoint.substr(6);
    if (path.empty()) Refuse(endpoint, "not an endpoint: the ipc path is missing");
    // Binding removes whatever stands at the path, and it may be another's socket or a file.
    struct stat status;
    if (path != "*" && lstat(path.c_str(), &status) == 0)
      Refuse(endpoint, "something already stands at " + path + " (remove it if no run uses it)");
  }
  context_ = zmq_ctx_new();
  if (context_ == nullptr) Refuse(endpoint, std::string("cannot start ZeroMQ: ") + zmq_strerror(zmq_errno()));
  socket_ = zmq_socket(context_, ZMQ_XPUB);
  const int highWaterMark = SendHighWaterMark;
  const int linger = LingerMilliseconds;
  // IPv6 where the endpoint names an IPv6 address ([::1]); IPv4 addresses
  // then stay as written in the summary.
  const int ipv6 = endpoint.find('[') != std::string::npos ? 1 : 0;
  if (socket_ == nullptr || zmq_setsockopt(socket_, ZMQ_SNDHWM, &highWaterMark, sizeof(highWaterMark)) != 0 ||
      zmq_setsockopt(socket_, ZMQ_LINGER, &linger, sizeof(linger)) != 0 ||
      zmq_setsockopt(socket_, ZMQ_IPV6, &ipv6, sizeof(ipv6)) != 0) {
    const int error = zmq_errno();
    if (socket_ != nullptr) zmq_close(socket_);
    zmq_ctx_term(context_);
    Refuse(endpoint, std::string("cannot make a socket: ") + zmq_strerror(error));
  }
  if (zmq_bind(socket_, endpoint.c_str()) != 0) {
    const int error = zmq_errno();
    zmq_close(socket_);
    zmq_ctx_term(context_);
    if (error == EINVAL || error == EPROTONOSUPPORT)
      Refuse(endpoint, "not an endpoint (tcp://HOST:PORT or ipc://PATH)");
    if (error == EADDRINUSE) Refuse(endpoint, "the address is already in use");
    if (error == ENODEV || error == EADDRNOTAVAIL) Refuse(endpoint, "no interface of this machine has that address");
    Refuse(endpoint, zmq_strerror(error));
  }
  char bound[1024] = "";
  size_t length = sizeof(bound);
  if (zmq_getsockopt(socket_, ZMQ_LAST_ENDPOINT, bound, &length) == 0 && bound[0] != '\0') endpoint_ = bound;
  struct stat status;
  if (StartsWith(endpoint_, "ipc://") && lstat(endpoint_.c_str() + 6, &status) == 0 && S_ISSOCK(status.st_mode)) {
    ipcPath_ = endpoint_.substr(6);
    ipcDevice_ = status.st_dev;
    ipcInode_ = status.st_ino;
  }
}

SamplePublisher::~SamplePublisher() {
  if (begun_ && !ended_) {
    ending_ = "failed";
    SendEnd(nullptr);
  }
  zmq_close(socket_);
  zmq_ctx_term(context_);
  // The socket file goes with the socket, unless another has taken its place.
  struct stat status;
  if (!ipcPath_.empty() && lstat(ipcPath_.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) &&
      uint64_t(status.st_dev) == ipcDevice_ && uint64_t(status.st_ino) == ipcInode_)
    unlink(ipcPath_.c_str());
}

bool SamplePublisher::Send(const char* topic, const void* body, size_t bytes) {
  if (zmq_send(socket_, topic, std::strlen(topic), ZMQ_SNDMORE | ZMQ_DONTWAIT) < 0) return false;
  return zmq_send(socket_, body, bytes, ZMQ_DONTWAIT) >= 0;
}

void SamplePublisher::SendText(const char* topic, const std::string& text) { Send(topic, text.data(), text.size()); }

bool SamplePublisher::TakeSubscriptions() {
  bool came = false;
  zmq_msg_t message;
  zmq_msg_init(&message);
  while (zmq_msg_recv(&message, socket_, ZMQ_DONTWAIT) >= 0) {
    // 1 and the topic subscribe; 0 and the topic unsubscribe.
    if (zmq_msg_size(&message) >= 1 && static_cast<const uint8_t*>(zmq_msg_data(&message))[0] == 1) came = true;
  }
  zmq_msg_close(&message);
  subscribed_ = subscribed_ || came;
  return came;
}

void SamplePublisher::Begin(const RecordingHeader& header) {
  header_ = header;
  description_ = DescriptionText(header);
  begun_ = true;
  if (waitSeconds_ > 0) {
    waited_ = true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                           std::chrono::duration<double>(waitSeconds_));
    bool extended = false;
    while (stop_ == nullptr || *stop_ == 0) {
      // Once the first has come, the others started before the run have a
      // moment more to connect (they try again every 100 ms).
      if (TakeSubscriptions() && !extended) {
        extended = true;
        deadline = std::min(deadline, std::chrono::steady_clock::now() + LaterSubscribersWait);
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      zmq_pollitem_t item{socket_, 0, ZMQ_POLLIN, 0};
      zmq_poll(&item, 1, long(std::min<int64_t>(left.count(), WaitSliceMilliseconds)));
    }
  }
  SendText(DescriptionTopic, description_);
  described_ = std::chrono::steady_clock::now();
}

void SamplePublisher::WriteRows(int64_t firstRow, const float* values, int rows) {
  TakeSubscriptions();
  const auto now = std::chrono::steady_clock::now();
  if (now - described_ >= DescriptionInterval) {
    SendText(DescriptionTopic, description_);
    described_ = now;
  }
  rowsSeen_ = firstRow + rows;
  const std::string indices = "{\"first\": " + std::to_string(firstRow) + ", \"count\": " + std::to_string(rows) + "}";
  SendText(RowsTopic, indices);

  const size_t bytes = size_t(rows) * header_.channels.size() * sizeof(float);
  float* room = buffers_.Take(bytes);
  ToUnitFloats(values, rows, header_.channels, room);
  zmq_msg_t samples;
  if (zmq_msg_init_data(&samples, room, bytes, &MessageBuffers::GiveBack, &buffers_) != 0) {
    MessageBuffers::GiveBack(room, &buffers_);
    return;
  }
  const bool sent = zmq_send(socket_, SamplesTopic, std::strlen(SamplesTopic), ZMQ_SNDMORE | ZMQ_DONTWAIT) >= 0 &&
                    zmq_msg_send(&samples, socket_, ZMQ_DONTWAIT) >= 0;
  // A message sent belongs to the socket now; one not sent is still ours.
  if (!sent) zmq_msg_close(&samples);
  if (sent) rowsPublished_ += rows;
}

void SamplePublisher::SendEnd(const ChannelFormulas* formulas) {
  ordered_json end = {{"rows", rowsSeen_}, {"published", rowsPublished_}, {"ended", ending_}};
  if (formulas != nullptr) end["formulas"] = FormulaList(header_.channels, *formulas);
  SendText(EndTopic, end.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
  ended_ = true;
}

void SamplePublisher::Finish(const ChannelFormulas& formulas) { SendEnd(&formulas); }

}  // namespace lumet
