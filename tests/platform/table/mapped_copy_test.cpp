// Copies out of a file's mapping: the bytes of a whole file, and a file shortened under the
// mapping, which must be a failure to report rather than a bus error that ends the program.
#include "platform/table/mapped_copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/base/signal_free_thread.h"
#include "tests/support/temp_folder.h"

namespace platform {
namespace {

using testing_support::TempFolder;

constexpr std::size_t kBytes = 3 * 4096;

TEST(MappedCopy, CopiesThePiecesOfAWholeFileAndFailsOnceItIsShortened) {
  TempFolder folder;
  std::string bytes(kBytes, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  folder.write("rows.dbf", bytes);
  const int fd = ::open(folder.file("rows.dbf").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  void* mapping = ::mmap(nullptr, kBytes, PROT_READ, MAP_SHARED, fd, 0);
  ASSERT_NE(mapping, MAP_FAILED);
  const auto* view = static_cast<const char*>(mapping);

  std::vector<char> out(2 * 10);
  const std::vector<MappedPiece> pieces{{out.data(), 8190}, {out.data() + 10, 5}};
  ASSERT_TRUE(copy_from_mapping(view, pieces.data(), pieces.size(), 10));
  EXPECT_EQ(std::string(out.data(), 10), bytes.substr(8190, 10));
  EXPECT_EQ(std::string(out.data() + 10, 10), bytes.substr(5, 10));

  // Another process cuts the file short: its last pages are gone from the mapping.
  ASSERT_EQ(::ftruncate(fd, 100), 0);
  const std::vector<MappedPiece> beyond{{out.data(), 0}, {out.data() + 10, 2 * 4096 + 7}};
  EXPECT_FALSE(copy_from_mapping(view, beyond.data(), beyond.size(), 10));
  // The next copy is guarded as the first: a second failure, then a sound copy again.
  EXPECT_FALSE(copy_from_mapping(view, beyond.data() + 1, 1, 10));
  EXPECT_TRUE(copy_from_mapping(view, pieces.data() + 1, 1, 10));

  ::munmap(mapping, kBytes);
  ::close(fd);
}

// A copy made on a worker thread reaches the same guard: the bus error goes to that thread,
// which leaves SIGBUS open, and the copy there fails while the program goes on.
TEST(MappedCopy, GuardsACopyOnAWorkerThread) {
  TempFolder folder;
  folder.write("rows.dbf", std::string(kBytes, 'r'));
  const int fd = ::open(folder.file("rows.dbf").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  void* mapping = ::mmap(nullptr, kBytes, PROT_READ, MAP_SHARED, fd, 0);
  ASSERT_NE(mapping, MAP_FAILED);
  ASSERT_EQ(::ftruncate(fd, 100), 0);
  const auto* view = static_cast<const char*>(mapping);
  std::vector<char> out(10);
  const MappedPiece beyond{out.data(), 2 * 4096 + 7};
  const MappedPiece inside{out.data(), 50};
  bool beyond_copied = true, inside_copied = false;
  std::thread worker = start_signal_free_thread([&] {
    beyond_copied = copy_from_mapping(view, &beyond, 1, 10);
    inside_copied = copy_from_mapping(view, &inside, 1, 10);
  });
  ASSERT_TRUE(worker.joinable());
  worker.join();
  EXPECT_FALSE(beyond_copied);
  EXPECT_TRUE(inside_copied);
  EXPECT_EQ(std::string(out.data(), 10), std::string(10, 'r'));
  ::munmap(mapping, kBytes);
  ::close(fd);
}

}  // namespace
}  // namespace platform
