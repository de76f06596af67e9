// The files one command run reads and writes, kept apart and replaced safely.
#include "host/core/output_set.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "host/core/commit_checks.h"
#include "host/core/path_pieces.h"
#include "host/core/replace_together.h"

namespace lumet {

namespace {

constexpr int TemporaryAttempts = 16;
constexpr size_t StreamBuffer = 1 << 16;

void SystemRandomBytes(uint8_t* bytes, size_t count) {
  size_t got = 0;
  while (got < count) {
    const ssize_t n = getrandom(bytes + got, count - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw OutputError(std::string("cannot draw a temporary name: ") + std::strerror(errno));
    got += size_t(n);
  }
}

RandomBytesSource& NameSource() {
  static RandomBytesSource source = SystemRandomBytes;
  return source;
}

// ".lumet-" and ten random lower-case letters: short, and not to be guessed.
constexpr size_t TemporaryNameLength = 17;
std::string RandomTemporaryName() {
  uint8_t bytes[TemporaryNameLength - 7];
  NameSource()(bytes, sizeof bytes);
  std::string name = ".lumet-";
  for (uint8_t byte : bytes) name += char('a' + byte % 26);
  return name;
}

// "ROLE PATH", or PATH alone for a file without a role.
std::string Named(const std::string& role, const std::string& path) { return role.empty() ? path : role + " " + path; }

// What a file that is not a regular one is, for messages; null for a regular file.
const char* KindOfNonRegular(mode_t mode) {
  if (S_ISREG(mode)) return nullptr;
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// The first step under /proc on the way to the file a name leads to (its
// folder, or a link on the way: /dev/stdout leads to /proc/self/fd/1), or
// empty. Such names are the process's open descriptors, never files to replace.
std::string DescriptorOnTheWay(const std::string& path) {
  auto underProc = [](const std::string& name) { return name == "/proc" || name.rfind("/proc/", 0) == 0; };
  char resolved[PATH_MAX];
  if (realpath(FolderOf(path).c_str(), resolved) != nullptr && underProc(resolved)) return resolved;
  std::string at = path;
  for (int hop = 0; hop < 40; ++hop) {
    char target[PATH_MAX];
    const ssize_t length = readlink(at.c_str(), target, sizeof target - 1);
    if (length <= 0) break;
    std::string next(target, size_t(length));
    if (next.front() != '/') next = FolderOf(at) + "/" + next;
    if (underProc(next)) return next;
    at = next;
  }
  return "";
}

// Refuses an output name a regular file may not take: one that exists as
// something else, or as a link to something else, or a name of one of the
// process's descriptors. A link to a regular file, or to nothing, is fine: the
// new file replaces the link.
void CheckOutputName(const std::string& path, const std::string& role) {
  if (const std::string descriptor = DescriptorOnTheWay(path); !descriptor.empty()) {
    throw OutputRefused(Named(role, path) + " leads to " + descriptor +
                        " (the process's open files), not a regular file: nothing was written");
  }
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0) {
    const bool link = S_ISLNK(info.st_mode);
    const char* kind = link && stat(path.c_str(), &info) != 0 ? nullptr : KindOfNonRegular(info.st_mode);
    if (kind != nullptr) {
      throw OutputRefused(Named(role, path) + " is " + (link ? "a link to " : "") + kind +
                          ", not a regular file: nothing was written");
    }
  }
  // What would refuse the file at commit refuses it now, before the run.
  if (const CommitProblem problem = ProblemPutting(path, TemporaryNameLength); problem.error != 0)
    throw OutputRefused(Named(role, path) + ": " + problem.reason + ": nothing was written");
}

// The file a document path names: a link's target (any link in the chain
// followed), else the path itself. A link to nothing is refused.
std::string InPlaceTarget(const std::string& path, const std::string& role) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) return resolved;
  const int error = errno;
  char target[PATH_MAX] = {};
  const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
  const std::string to = length > 0 ? std::string(target, size_t(length)) : std::string("?");
  throw OutputRefused(Named(role, path) + " is a link to " + to +
                      (error == ENOENT ? ", which does not exist"
                                       : std::string(", which cannot be followed: ") + std::strerror(error)) +
                      ": nothing was written");
}

}  // namespace

// ---- OutputFile

OutputFile::OutputFile(std::string path, std::string role) : path_(std::move(path)), role_(std::move(role)) {}

OutputFile::~OutputFile() { Remove(); }

void OutputFile::Fail(int error, const char* what) {
  const std::string name = IsStandardOutput() ? std::string("standard output") : path_;
  OutputError failure(std::string(what) + " " + name + ": " + std::strerror(error));
  failure.error = error;
  throw failure;
}

std::FILE* OutputFile::Open() {
  if (stream_ != nullptr) return stream_;
  if (IsStandardOutput()) return stream_ = stdout;
  // A replaced file keeps its permission bits, never setuid, setgid or sticky
  // ones; a new file (or one in place of a link) gets what the umask allows.
  mode_t mode = 0666;
  struct stat existing {};
  const bool replacing = lstat(path_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  if (replacing) mode = existing.st_mode & 0777;
  const std::string folder = FolderOf(path_);
  int fd = -1;
  for (int attempt = 0; attempt < TemporaryAttempts && fd < 0; ++attempt) {
    temporary_ = folder + "/" + RandomTemporaryName();
    fd = open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0666);
    if (fd < 0 && errno != EEXIST) {
      temporary_.clear();
      Fail(errno);
    }
  }
  if (fd < 0) {
    temporary_.clear();
    Fail(EEXIST);
  }
  if (replacing && fchmod(fd, mode) != 0) {
    const int error = errno;
    close(fd);
    Remove();
    Fail(error);
  }
  // Read and write: a writer may read back what it wrote (the WAV writer reads
  // its chunks back, the sigrok writer's archive seeks over its own entries).
  stream_ = fdopen(fd, "w+b");
  if (stream_ == nullptr) {
    const int error = errno;
    close(fd);
    Remove();
    Fail(error);
  }
  std::setvbuf(stream_, nullptr, _IOFBF, StreamBuffer);
  return stream_;
}

int OutputFile::Descriptor() const { return stream_ == nullptr ? -1 : fileno(stream_); }

void OutputFile::Check() {
  if (stream_ != nullptr && std::ferror(stream_)) Fail(errno != 0 ? errno : EIO);
}

void OutputFile::Close() {
  if (closed_) return;
  closed_ = true;
  if (stream_ == nullptr) return;
  std::FILE* stream = stream_;
  if (IsStandardOutput()) {
    const bool failed = std::fflush(stream) != 0 || std::ferror(stream);
    if (failed) Fail(errno != 0 ? errno : EIO);
    return;
  }
  stream_ = nullptr;
  errno = 0;
  int error = 0;
  if (std::fflush(stream) != 0 || std::ferror(stream)) error = errno != 0 ? errno : EIO;
  if (error == 0 && fsync(fileno(stream)) != 0) error = errno;
  if (std::fclose(stream) != 0 && error == 0) error = errno;
  if (error != 0) Fail(error);
}

void OutputFile::Remove() {
  if (stream_ != nullptr && !IsStandardOutput()) std::fclose(stream_);
  stream_ = nullptr;
  if (!renamed_ && !temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

// ---- OutputSet

OutputSet::~OutputSet() {
  if (!committed_) Abort();
}

OutputSet::Identity OutputSet::IdentityOf(const std::string& path, bool mustExist) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return {info.st_dev, info.st_ino, {}};
  if (mustExist) return {};
  // Not there yet: the file it will be is the name in its folder.
  if (stat(FolderOf(path).c_str(), &info) != 0) return {};
  return {info.st_dev, info.st_ino, FileNameOf(path)};
}

void OutputSet::Register(const std::string& path, const std::string& role, bool input, bool output) {
  if (path == "-") return;  // standard output is nobody's input
  const Identity identity = IdentityOf(path, !output);
  const bool known = identity.device != 0 || identity.inode != 0;
  if (known) {
    for (const Entry& entry : entries_) {
      if (!(entry.identity == identity)) continue;
      if (!output && !entry.output) continue;  // reading a file twice is fine
      throw OutputClash(role + " " + path + " is the same file as " + entry.role + " " + entry.path +
                        ": nothing was written");
    }
  }
  entries_.push_back({identity, path, role, input, output});
}

void OutputSet::AddInput(const std::string& path, const std::string& role) { Register(path, role, true, false); }

void OutputSet::AddInputsOf(const OutputSet& other) {
  for (const Entry& entry : other.entries_) {
    if (entry.input) entries_.push_back({entry.identity, entry.path, entry.role, true, false});
  }
}

OutputFile& OutputSet::Keep(const std::string& path, const std::string& role) {
  outputs_.push_back(std::unique_ptr<OutputFile>(new OutputFile(path, role)));
  return *outputs_.back();
}

OutputFile& OutputSet::AddOutput(const std::string& path, const std::string& role) {
  if (path != "-") CheckOutputName(path, role);
  Register(path, role, false, true);
  return Keep(path, role);
}

OutputFile& OutputSet::AddInPlace(const std::string& path, const std::string& role) {
  const std::string target = InPlaceTarget(path, role);
  CheckOutputName(target, role);
  Register(target, role, true, true);
  return Keep(target, role);
}

OutputFile* OutputSet::OutputFor(const std::string& path) {
  for (auto& output : outputs_) {
    if (output->Path() == path) return output.get();
  }
  return nullptr;
}

void OutputSet::Commit() {
  try {
    for (auto& output : outputs_) output->Close();
    std::vector<Replacement> replacements;
    for (auto& output : outputs_) {
      if (!output->IsStandardOutput() && !output->temporary_.empty())
        replacements.push_back({output->temporary_, output->path_});
    }
    ReplaceTogether(replacements, [](const std::string& folder) { return folder + "/" + RandomTemporaryName(); });
    for (auto& output : outputs_) output->renamed_ = true;
  } catch (...) {
    Abort();
    throw;
  }
  committed_ = true;
}

void OutputSet::Abort() {
  for (auto& output : outputs_) output->Remove();
}

RandomBytesSource SetTemporaryNameSource(RandomBytesSource source) {
  RandomBytesSource previous = std::move(NameSource());
  NameSource() = source ? std::move(source) : RandomBytesSource(SystemRandomBytes);
  return previous;
}

void ReplaceFileContents(const std::string& path, const std::string& contents) {
  OutputSet files;
  OutputFile* file = nullptr;
  try {
    file = &files.AddInPlace(path, "");
  } catch (const OutputRefused& refused) {
    OutputError failure(refused.what());
    failure.error = EEXIST;
    throw failure;
  }
  std::FILE* stream = file->Open();
  std::fwrite(contents.data(), 1, contents.size(), stream);
  files.Commit();
}

}  // namespace lumet
