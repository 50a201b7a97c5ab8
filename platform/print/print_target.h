// Where the printer channel's bytes go: a file, a device file or a print command.
//
// A target is named by a text:
//   - "|program arguments..." is a print command: the text after "|" is split into words on
//     blanks and started with that argument vector (never through a shell), its standard
//     output and error kept off the screen. Each listing is one job: its bytes are spooled
//     into a temporary file and, when the listing ends, the command is started with that file
//     as its standard input and waited for (the caller's watch may stop it: a failure too);
//     an exit status other than 0 is a failure.
//   - any other text is a file or a device file (a relative name is taken in the current
//     directory). It is created or emptied when the target is opened, or appended to when opened
//     with `append` (the same file met again later in the run, as a device stream would be).
//     How the file is treated, TargetFile says: a path the user named is followed as it
//     stands (a device, a FIFO, a link to one), but is never a file that the program holds
//     open (a table, an index); the program's own file is never written through a link nor
//     anything but a regular file with one name; a listing file takes its name only when its
//     listing is complete. Opening never waits (a FIFO that no program reads is a failure).
// Bytes are buffered; a full buffer is written out in the background while the next one
// fills (platform/print/background_writer.h), and end_listing() makes everything put so far
// reach the file or the command. Every failure is a CreateError (for the error dialog) naming
// the target, and what was put and not yet delivered is kept, so the same call may be made
// again (Retry); a failed background write is reported by the next flush_if_full() or
// end_listing(), which tries its bytes again first.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/file_id.h"
#include "platform/print/command.h"

namespace platform {

class PrintTarget {
 public:
  virtual ~PrintTarget() = default;

  // The name the target was opened with, as shown in its error messages.
  const std::string& name() const { return name_; }

  // Adds bytes to the buffer (or the job's spool); never fails. Call flush_if_full() after.
  virtual void put(std::string_view bytes) = 0;
  // Hands the buffer to be written out when it has grown past its size, so memory stays
  // flat over a long listing. Throws CreateError (an earlier write that failed, failing
  // again); the bytes stay buffered.
  virtual void flush_if_full() = 0;
  // How many more bytes put() can take while flush_if_full() still writes nothing.
  virtual std::size_t room() const = 0;
  // Ends the listing: a file gets every byte put so far; a command is run on the job's bytes
  // and its exit status checked, and the spool starts empty again. While the command runs,
  // `watch` is asked whether to go on waiting (platform/print/command.h). Throws CreateError
  // (nothing is lost: a second call writes or runs the same bytes again).
  virtual void end_listing(const ProgramWatch& watch = {}) = 0;
  // Gives up what was put since the last end_listing() where it was not yet delivered (a
  // print job that failed); for a file, the bytes still buffered; a listing file that has
  // not taken its name yet is removed, and nothing more reaches it.
  virtual void discard() = 0;

 protected:
  explicit PrintTarget(std::string name) : name_(std::move(name)) {}

 private:
  std::string name_;
};

// How a file target is written (platform/base/own_file.h).
enum class TargetFile {
  // A path the user named: followed as it stands.
  kAsNamed,
  // The program's own file in the folder (the default "LPT1"): anything but a regular file
  // with one name found under the name (a symbolic link, a second name of another file, a
  // FIFO, a device) is replaced by a new file, never written through.
  kOwn,
  // A listing file of the program's own: written under a temporary name in the same folder,
  // it takes its name at end_listing(), replacing the older file (or a link) only then.
  kListing,
};

// Whether the program holds that file open (a table, an index file).
using HeldFiles = std::function<bool(const FileId&)>;

// Opens the target named `spec`, shown in messages as `shown` (for the printer setting, the
// device "LPT1"). Throws CreateError when the file cannot be opened or created, when it is a
// regular file that `held` says the program holds (nothing is written to it), when it is a
// FIFO that no program reads, or when the command is empty or its program cannot be found.
std::unique_ptr<PrintTarget> open_print_target(const std::string& spec, const std::string& shown,
                                               bool append, TargetFile kind = TargetFile::kAsNamed,
                                               const HeldFiles& held = {});

// The argument vector of a print command (the text after "|"): words split on blanks.
std::vector<std::string> print_command_words(std::string_view command);

}  // namespace platform
