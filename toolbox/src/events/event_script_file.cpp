// Reading an event script whole: a regular file of bounded size, or standard
// input to its end; anything that could block or never end is refused.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "toolbox/event_script.h"

namespace toolbox {
namespace {

std::string LimitText() { return std::to_string(MaxScriptBytes >> 20) + " MiB"; }

// Appends everything fd holds up to one byte past the limit; false with the
// reason on a failed read.
bool ReadAll(int fd, std::string* text, std::string* reason) {
  char buffer[1 << 16];
  while (text->size() <= MaxScriptBytes) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd, POLLIN, 0};
      poll(&ready, 1, -1);
      continue;
    }
    if (got < 0) {
      *reason = std::strerror(errno);
      return false;
    }
    if (got == 0) return true;
    text->append(buffer, size_t(got));
  }
  return true;
}

}  // namespace

bool ReadScriptText(const std::string& path, std::string* text, std::string* error) {
  text->clear();
  const bool standardInput = path == "-";
  const std::string name = standardInput ? std::string("standard input") : path;
  auto fail = [&](const std::string& reason) {
    if (error != nullptr) *error = "cannot read the script " + name + ": " + reason;
    text->clear();
    return false;
  };
  // Non-blocking, so that opening a FIFO never waits for a writer.
  const int fd = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat info {};
  std::string reason;
  bool read = false;
  try {
    if (fstat(fd, &info) != 0) {
      reason = std::strerror(errno);
    } else if (!standardInput && S_ISDIR(info.st_mode)) {
      reason = "it is a folder";
    } else if (!standardInput && !S_ISREG(info.st_mode)) {
      reason = "it is not a regular file";
    } else if (S_ISREG(info.st_mode) && info.st_size > off_t(MaxScriptBytes)) {
      reason = "larger than " + LimitText();
    } else if (ReadAll(fd, text, &reason)) {
      // The size may have grown since it was asked, or standard input has none.
      if (text->size() > MaxScriptBytes) reason = "larger than " + LimitText();
      read = reason.empty();
    }
  } catch (const std::bad_alloc&) {
    reason = "out of memory";
  }
  if (!standardInput) close(fd);
  return read ? true : fail(reason);
}

bool EventScript::LoadFile(const std::string& path, std::string* error) {
  std::string text;
  return ReadScriptText(path, &text, error) && Parse(text, error);
}

}  // namespace toolbox
