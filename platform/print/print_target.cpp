#include "platform/print/print_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/base/cp437.h"
#include "platform/base/failures.h"
#include "platform/base/file_io.h"
#include "platform/base/own_file.h"
#include "platform/print/background_writer.h"
#include "platform/print/command.h"

namespace platform {
namespace {

// Large enough that the writer's thread, woken once per buffer, is done with the last one
// well before the next is full, even when it is slow to be woken on a busy machine.
constexpr std::size_t kBufferSize = 256 * 1024;

[[noreturn]] void fail(const std::string& shown, const std::string& reason) {
  throw CreateError(cp437("Nao foi possível imprimir em ") + shown + ": " + reason + ".");
}

// A file or a device file, kept open; its buffer is handed to the background writer when
// full, and everything is written at the end of each listing. A listing file is written
// under its temporary name until its first listing ends complete, and then takes its own
// name.
class FileTarget : public PrintTarget {
 public:
  FileTarget(std::string shown, int fd) : PrintTarget(std::move(shown)), fd_(fd), writer_(fd) {}
  FileTarget(std::string shown, std::unique_ptr<StagedFile> staged)
      : PrintTarget(std::move(shown)),
        fd_(staged->fd()),
        staged_(std::move(staged)),
        writer_(fd_) {}
  ~FileTarget() override {
    int err = 0;
    if (staged_) {
      // Not in place: the temporary file is removed, the older file stays.
      if (staged_->in_place())
        writer_.write_all(buffer_, err);
      else
        writer_.drop();
      return;
    }
    writer_.write_all(buffer_, err);
    ::close(fd_);
  }

  void put(std::string_view bytes) override {
    if (!given_up_) buffer_.append(bytes);
  }
  void flush_if_full() override {
    int err = 0;
    if (buffer_.size() >= kBufferSize && !given_up_ && !writer_.hand_over(buffer_, err))
      fail(name(), reason_for(err));
  }
  std::size_t room() const override {
    return buffer_.size() < kBufferSize ? kBufferSize - buffer_.size() : 0;
  }
  void end_listing(const ProgramWatch&) override {
    // A listing file takes its name only once every byte is in it.
    int err = 0;
    if (!given_up_ && !writer_.write_all(buffer_, err)) fail(name(), reason_for(err));
    if (staged_ && !given_up_ && !staged_->put_in_place()) fail(name(), reason_for(errno));
  }
  void discard() override {
    writer_.drop();
    buffer_.clear();
    if (staged_ && !staged_->in_place()) {
      staged_->discard();
      given_up_ = true;
    }
  }

 private:
  int fd_;
  std::string buffer_;
  std::unique_ptr<StagedFile> staged_;
  BackgroundWriter writer_;
  bool given_up_ = false;  // a listing file removed before it took its name
};

// A print command: one job per listing, spooled into an unnamed temporary file and fed to
// the command's standard input when the listing ends.
class CommandTarget : public PrintTarget {
 public:
  CommandTarget(std::string shown, std::vector<std::string> argv, int spool)
      : PrintTarget(std::move(shown)), argv_(std::move(argv)), spool_(spool), writer_(spool) {}
  ~CommandTarget() override {
    writer_.drop();
    ::close(spool_);
  }

  void put(std::string_view bytes) override {
    buffer_.append(bytes);
    pending_ = true;
  }
  void flush_if_full() override {
    int err = 0;
    if (buffer_.size() >= kBufferSize && !writer_.hand_over(buffer_, err))
      fail(name(), reason_for(err));
  }
  std::size_t room() const override {
    return buffer_.size() < kBufferSize ? kBufferSize - buffer_.size() : 0;
  }
  void end_listing(const ProgramWatch& watch) override {
    // The whole job is in the spool, and the writer's thread gone, before the command starts.
    int err = 0;
    if (!writer_.write_all(buffer_, err)) fail(name(), reason_for(err));
    if (!pending_) return;
    run_job(watch);
    if (::ftruncate(spool_, 0) != 0 || ::lseek(spool_, 0, SEEK_SET) < 0)
      fail(name(), reason_for(errno));
    pending_ = false;
  }
  void discard() override {
    writer_.drop();
    buffer_.clear();
    pending_ = false;
    if (::ftruncate(spool_, 0) == 0) ::lseek(spool_, 0, SEEK_SET);
  }

 private:

  void run_job(const ProgramWatch& watch) {
    const std::string& program = argv_.front();

    // The command reads the spool from its start, through a descriptor that shares its
    // offset; the spool is emptied (or read again from the start) afterwards.
    if (::lseek(spool_, 0, SEEK_SET) < 0) fail(name(), reason_for(errno));

    const ProgramRun run = run_program(argv_, spool_, watch);
    if (run.start_error != 0)
      fail(name(), cp437("o comando ") + program + cp437(" nao pôde ser iniciado (") +
                       reason_for(run.start_error) + ")");
    if (run.wait_error != 0) fail(name(), reason_for(run.wait_error));
    if (run.stopped)
      fail(name(), cp437("o comando ") + program + cp437(" foi cancelado com <ESC>"));
    const int status = run.status;
    if (!WIFEXITED(status))
      fail(name(), cp437("o comando ") + program + cp437(" foi interrompido"));
    if (WEXITSTATUS(status) != 0)
      fail(name(), cp437("o comando ") + program + cp437(" terminou com o erro ") +
                       std::to_string(WEXITSTATUS(status)));
  }

  std::vector<std::string> argv_;
  int spool_;
  std::string buffer_;
  BackgroundWriter writer_;
  bool pending_ = false;
};

// Whether a program of that name can be started: a regular, executable file among the
// paths it stands for.
bool program_found(const std::string& program) {
  for (const std::string& candidate : program_paths(program)) {
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0)
      return true;
  }
  return false;
}

// How a failure names the file behind the target when the target is shown by another name
// (the printer setting's path, shown as "LPT1").
std::string file_named(const std::string& spec, const std::string& shown) {
  return spec == shown ? cp437("o arquivo") : spec;
}

// Opens the path the user named, as it stands, for writing: never waiting (a FIFO that no
// program reads fails at once), never emptying nor writing a regular file that the program
// holds open.
int open_named_file(const std::string& spec, const std::string& shown, bool append,
                    const HeldFiles& held) {
  const int flags =
      O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (append ? O_APPEND : 0);
  const int fd = ::open(spec.c_str(), flags, 0666);
  if (fd < 0) {
    struct stat st {};
    if (errno == ENXIO && ::stat(spec.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
      fail(shown, spec == shown ? cp437("nenhum programa o está lendo")
                                : cp437("nenhum programa está lendo ") + spec);
    fail(shown, reason_for(errno));
  }
  struct stat st {};
  int err = ::fstat(fd, &st) != 0 ? errno : 0;
  if (err == 0 && S_ISREG(st.st_mode) && held && held(file_id_of(st))) {
    ::close(fd);
    fail(shown, file_named(spec, shown) + cp437(" está aberto pelo próprio programa"));
  }
  // Writes wait as they would on a file opened the ordinary way (a printer that is slow).
  if (err == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) err = errno;
  if (err == 0 && !append && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) err = errno;
  if (err != 0) {
    ::close(fd);
    fail(shown, reason_for(err));
  }
  return fd;
}

// An unnamed temporary file for a print job's bytes; -1 with errno set on failure.
int open_spool() {
  std::error_code ec;
  std::string dir = std::filesystem::temp_directory_path(ec).string();
  if (ec) dir = "/tmp";
  int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string tmpl = dir + "/tarnevio-job-XXXXXX";
  fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(tmpl.c_str());
  return fd;
}

}  // namespace

std::vector<std::string> print_command_words(std::string_view command) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < command.size()) {
    while (i < command.size() && (command[i] == ' ' || command[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < command.size() && command[j] != ' ' && command[j] != '\t') ++j;
    if (j > i) words.emplace_back(command.substr(i, j - i));
    i = j;
  }
  return words;
}

std::unique_ptr<PrintTarget> open_print_target(const std::string& spec, const std::string& shown,
                                               bool append, TargetFile kind,
                                               const HeldFiles& held) {
  if (!spec.empty() && spec.front() == '|') {
    std::vector<std::string> argv = print_command_words(std::string_view(spec).substr(1));
    if (argv.empty()) fail(shown, cp437("o comando de impressao está vazio"));
    if (!program_found(argv.front()))
      fail(shown, cp437("o comando ") + argv.front() + cp437(" nao foi encontrado"));
    const int spool = open_spool();
    if (spool < 0) fail(shown, reason_for(errno));
    return std::make_unique<CommandTarget>(shown, std::move(argv), spool);
  }
  if (spec.empty()) fail(shown, cp437("o nome está vazio"));
  const std::filesystem::path path(spec);
  if (kind == TargetFile::kListing) {
    auto staged = std::make_unique<StagedFile>();
    if (!staged->create(path.string())) fail(shown, reason_for(errno));
    return std::make_unique<FileTarget>(shown, std::move(staged));
  }
  if (kind == TargetFile::kAsNamed)
    return std::make_unique<FileTarget>(shown, open_named_file(spec, shown, append, held));
  const int fd = open_own_file(path.string(), O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC));
  if (fd < 0) fail(shown, reason_for(errno));
  return std::make_unique<FileTarget>(shown, fd);
}

}  // namespace platform
