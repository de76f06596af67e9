// The files one command run reads and writes, kept apart and replaced safely.
//
// Every command that writes files follows the same rules through an OutputSet:
//
//   OutputSet files;
//   files.AddInput(documentPath, "the document");            // each file the run reads
//   OutputFile& csv = files.AddOutput("run.csv", "-o");       // each file it writes ("-": standard output)
//   OutputFile& png = files.AddOutput("run.png", "--plot");   // throws OutputRefused before anything is written
//   std::FILE* out = csv.Open();                              // exclusive temporary file beside run.csv
//   ... write; csv.Check() after each batch throws OutputError on a write error ...
//   files.Commit();   // every output flushed, fsynced and closed, then all renamed into place
//
// A set destroyed (or Abort()ed) before Commit removes every temporary file and
// replaces nothing, so a failed or interrupted run leaves the old files whole.
// Commit replaces all outputs or none (see ReplaceTogether).
//
// Refusals, each one line naming the output: an output that exists and is not
// a regular file (a folder, a device, a FIFO, a socket, or a link to one) is
// never replaced by one. Two paths name the same file when they reach the
// same device and inode (whatever the spelling: links, "./", "//"), or, for a
// file that does not exist yet, the same folder (device and inode) and the
// same name. An output clashing with an input or another output is refused
// with one line naming both. AddInPlace registers the one allowed exception: a
// file the command reads and then replaces on purpose (a document updated in
// place); when its name is a link, the link's target is updated and the link stays.
//
// Any other output's name is never written through: a link there is replaced
// by the new file and its target stays as it was. Temporary files are made with
// O_CREAT|O_EXCL|O_NOFOLLOW in the target's folder under a short unpredictable
// name (".lumet-" and 10 random letters), with the permission bits of the file
// they replace (never its setuid, setgid or sticky bit) or 0666 less the umask
// for a new one, so a name planted in a shared folder is never followed or reused.
//
// A run that polls the stop signals (host/threads/stop_signals.h) finishes or
// aborts its outputs itself, so no temporary file is left behind by them.
// After SIGKILL a temporary may stay, but the old output is intact.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumet {

// Every file offset in the host is 64 bits wide, so files pass 2 GiB on i386 too.
static_assert(sizeof(off_t) == 8, "build with _FILE_OFFSET_BITS=64");

// An output the run may not write, refused before anything is written; what()
// is one line naming it and why.
struct OutputRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Two names for the same file among a run's inputs and outputs; what() is one line naming both.
struct OutputClash : OutputRefused {
  using OutputRefused::OutputRefused;
};

// A file that cannot be created, written, synced, closed or renamed; what() is
// one line naming the file and the reason.
struct OutputError : std::runtime_error {
  using std::runtime_error::runtime_error;
  int error = 0;  // the errno behind it
};

// One output of a set. Standard output ("-") is written directly and checked at
// every Check and at Commit.
class OutputFile {
 public:
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  const std::string& Path() const { return path_; }
  bool IsStandardOutput() const { return path_ == "-"; }
  // The temporary file's name while it is written (empty for standard output or before Open).
  const std::string& TemporaryPath() const { return temporary_; }

  // Creates the temporary file (throws OutputError) and answers a buffered
  // stream on it; once open, answers the same stream.
  std::FILE* Open();
  // The temporary file's descriptor, for writers that take one (Open first).
  int Descriptor() const;
  // Throws OutputError when a write to the stream failed so far.
  void Check();
  // Flushes, fsyncs and closes the stream (standard output: flushes and checks);
  // throws OutputError. Commit does this for every output not yet closed.
  void Close();
  // Throws the OutputError "WHAT PATH: REASON" for the errno error, for a
  // writer that saw its write fail.
  [[noreturn]] void Fail(int error, const char* what = "cannot write");

 private:
  friend class OutputSet;
  OutputFile(std::string path, std::string role);
  void Remove();

  std::string path_;
  std::string role_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
  bool closed_ = false;
  bool renamed_ = false;
};

class OutputSet {
 public:
  OutputSet() = default;
  ~OutputSet();  // Abort() unless committed
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;

  // A file the run reads; role names it in messages ("the document", "--block").
  // Throws OutputClash when an output already registered is the same file.
  void AddInput(const std::string& path, const std::string& role);
  // Every input of other, as other identified it, so that a set made for one
  // more output (a snapshot) keeps the run's inputs apart too.
  void AddInputsOf(const OutputSet& other);
  // A file the run writes. Throws OutputClash when it is the same file as an
  // input or another output (standard output never clashes), OutputRefused when
  // it exists and is not a regular file (nor a link to one).
  OutputFile& AddOutput(const std::string& path, const std::string& role);
  // A file the run reads and then replaces on purpose: an input and an output
  // at once, refused only if it clashes with another entry or is not a regular
  // file. A link at path is followed: its target is written, through a
  // temporary beside it, and the link stays; a link to nothing is refused.
  OutputFile& AddInPlace(const std::string& path, const std::string& role);

  // The output registered under exactly this path, or null.
  OutputFile* OutputFor(const std::string& path);

  // Closes every output (flush, fsync, close; throws OutputError and replaces
  // nothing on failure), then renames every temporary file into place, all or
  // none (ReplaceTogether), and syncs their folders.
  void Commit();
  // Removes every temporary file; nothing is replaced. Safe to call twice.
  void Abort();

 private:
  struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;  // empty when the file exists; else its name in the folder (device, inode)
    bool operator==(const Identity&) const = default;
  };
  struct Entry {
    Identity identity;
    std::string path;
    std::string role;
    bool input = false;
    bool output = false;
  };
  static Identity IdentityOf(const std::string& path, bool mustExist);
  void Register(const std::string& path, const std::string& role, bool input, bool output);
  OutputFile& Keep(const std::string& path, const std::string& role);

  std::vector<Entry> entries_;
  std::vector<std::unique_ptr<OutputFile>> outputs_;
  bool committed_ = false;
};

// Where the letters of temporary names come from: the system's random
// generator, unless a test installs a source of its own to know the names in
// advance (an empty source brings the system's back). Answers the previous one.
using RandomBytesSource = std::function<void(uint8_t* bytes, size_t count)>;
RandomBytesSource SetTemporaryNameSource(RandomBytesSource source);

// Writes a whole small file (a document) through a set of its own: temporary,
// fsync, rename; a link at path has its target updated, as AddInPlace does.
// Throws OutputError, also for a name no file may take.
void ReplaceFileContents(const std::string& path, const std::string& contents);

}  // namespace lumet
