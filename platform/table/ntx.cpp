#include "platform/table/ntx.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/base/blanks.h"
#include "platform/base/cp437.h"
#include "platform/base/failures.h"
#include "platform/base/file_io.h"
#include "platform/base/file_lookup.h"
#include "platform/base/own_file.h"
#include "platform/base/signal_free_thread.h"
#include "platform/table/key_sort.h"

namespace platform {
namespace {

constexpr std::size_t kPage = 1024;
constexpr int kMaxKeySize = 250;
constexpr int kMaxDepth = 64;
constexpr std::size_t kFlushBytes = 1 << 20;

unsigned u16(const unsigned char* p) { return p[0] | (p[1] << 8); }
std::uint32_t u32(const unsigned char* p) {
  return u16(p) | (static_cast<std::uint32_t>(u16(p + 2)) << 16);
}
void put16(unsigned char* p, unsigned v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}
void put32(unsigned char* p, std::uint32_t v) {
  put16(p, v & 0xFFFF);
  put16(p + 2, v >> 16);
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

[[noreturn]] void invalid(const std::string& path, const std::string& why) {
  throw TableError(cp437("O arquivo ") + path + cp437(" nao é um índice válido: ") + why + ".");
}

// The shape of one level of a bulk-built tree: `pages` pages sharing `keys` keys evenly
// (the first `extra` pages one more), the pages - 1 keys between them going one level up.
struct LevelPlan {
  std::size_t pages, base, extra;
};

std::vector<LevelPlan> plan_levels(std::size_t n, std::size_t m) {
  std::vector<LevelPlan> plan;
  std::size_t items = n;
  for (;;) {
    const std::size_t pages = items == 0 ? 1 : (items + 1 + m) / (m + 1);
    const std::size_t keys = items - (pages - 1);
    plan.push_back({pages, keys / pages, keys % pages});
    if (pages == 1) return plan;
    items = pages - 1;
  }
}

// Streams the pages of a tree built from keys in order: each level fills its pages left
// to right; a key that arrives at a full page goes one level up, after the full page has
// been written. Pages are written in the order they are completed (so a child always
// before its parent, the root last), into a buffer flushed in large writes.
class TreeWriter {
 public:
  TreeWriter(int fd, int key_size, int max_keys, std::size_t n)
      : fd_(fd),
        ks_(static_cast<std::size_t>(key_size)),
        m_(static_cast<std::size_t>(max_keys)),
        item_(ks_ + 8) {
    for (const LevelPlan& p : plan_levels(n, m_)) {
      Level l;
      l.plan = p;
      l.target = target(p, 0);
      levels_.push_back(l);
      start_page(levels_.back());
    }
    out_.reserve(kFlushBytes + kPage);
  }

  void add(const unsigned char* key, std::uint32_t row) { add_at(0, key, row); }

  // Writes the last page of every level; returns the root's offset, or 0 when a write failed.
  std::uint32_t finish() {
    for (std::size_t l = 0; l < levels_.size(); ++l) {
      const Level& lv = levels_[l];
      if (lv.page + 1 != lv.plan.pages || lv.count != lv.target)
        throw std::logic_error("index pages do not match their plan");
      finish_page(l);
    }
    flush();
    return ok_ ? root_ : 0;
  }

 private:
  struct Level {
    LevelPlan plan{};
    std::size_t page = 0, count = 0, target = 0;
    std::uint32_t pending_child = 0;  // the page completed last one level down
    unsigned char buf[kPage];
  };

  static std::size_t target(const LevelPlan& p, std::size_t page) {
    return p.base + (page < p.extra ? 1 : 0);
  }
  std::size_t slot(std::size_t i) const { return 2 + 2 * (m_ + 1) + i * item_; }

  void start_page(Level& l) {
    std::memset(l.buf, 0, kPage);
    for (std::size_t i = 0; i <= m_; ++i) put16(l.buf + 2 + 2 * i, static_cast<unsigned>(slot(i)));
  }

  void add_at(std::size_t level, const unsigned char* key, std::uint32_t row) {
    Level& l = levels_[level];
    if (l.count == l.target) {
      finish_page(level);
      add_at(level + 1, key, row);
      ++l.page;
      l.count = 0;
      l.target = target(l.plan, l.page);
      start_page(l);
      return;
    }
    unsigned char* item = l.buf + slot(l.count);
    put32(item, level == 0 ? 0 : l.pending_child);
    put32(item + 4, row);
    std::memcpy(item + 8, key, ks_);
    ++l.count;
  }

  void finish_page(std::size_t level) {
    Level& l = levels_[level];
    put16(l.buf, static_cast<unsigned>(l.count));
    if (level > 0) put32(l.buf + slot(l.count), l.pending_child);
    const std::uint32_t at = next_;
    next_ += static_cast<std::uint32_t>(kPage);
    out_.insert(out_.end(), l.buf, l.buf + kPage);
    if (out_.size() >= kFlushBytes) flush();
    if (level + 1 < levels_.size())
      levels_[level + 1].pending_child = at;
    else
      root_ = at;
  }

  void flush() {
    if (out_.empty()) return;
    if (ok_ && !write_at(fd_, out_.data(), out_.size(), written_)) ok_ = false;
    written_ += out_.size();
    out_.clear();
  }

  int fd_;
  std::size_t ks_, m_, item_;
  std::vector<Level> levels_;
  std::vector<unsigned char> out_;
  std::uint64_t written_ = kPage;  // file offset of out_[0]; the header is page 0
  std::uint32_t next_ = static_cast<std::uint32_t>(kPage);
  std::uint32_t root_ = 0;
  bool ok_ = true;
};

// Reads and checks the tree of an index file held in memory.
class TreeReader {
 public:
  TreeReader(const std::string& path, const std::vector<unsigned char>& file, int key_size,
             int max_keys, std::uint32_t row_count, KeyBytes& keys, RowNumbers& rows)
      : path_(path),
        file_(file),
        ks_(static_cast<std::size_t>(key_size)),
        m_(static_cast<std::size_t>(max_keys)),
        rows_in_table_(row_count),
        visited_(file.size() / kPage, false),
        keys_(keys),
        rows_(rows) {}

  void walk(std::uint32_t offset, int depth) {
    if (depth > kMaxDepth) invalid(path_, cp437("árvore profunda demais"));
    if (offset == 0 || offset % kPage != 0 || offset / kPage >= visited_.size())
      invalid(path_, cp437("página fora do arquivo"));
    if (visited_[offset / kPage]) invalid(path_, cp437("página repetida na árvore"));
    visited_[offset / kPage] = true;

    const unsigned char* page = file_.data() + offset;
    const std::size_t n = u16(page);
    if (n > m_) invalid(path_, cp437("página com chaves demais"));
    const std::size_t item = ks_ + 8;
    auto item_at = [&](std::size_t i) {
      const std::size_t at = u16(page + 2 + 2 * i);
      if (at < 2 || at + item > kPage) invalid(path_, cp437("item fora da página"));
      return page + at;
    };
    const bool leaf = u32(item_at(0)) == 0;
    if (leaf) {
      if (n == 0 && depth != 0) invalid(path_, cp437("página vazia"));
      if (leaf_depth_ < 0) leaf_depth_ = depth;
      if (leaf_depth_ != depth) invalid(path_, cp437("folhas em alturas diferentes"));
    }
    for (std::size_t i = 0; i <= n; ++i) {
      const unsigned char* it = item_at(i);
      const std::uint32_t child = u32(it);
      if (leaf && child != 0) invalid(path_, cp437("folha com página abaixo"));
      if (!leaf) {
        if (child == 0) invalid(path_, cp437("página interna sem página abaixo"));
        walk(child, depth + 1);
      }
      if (i < n) emit(it + 8, u32(it + 4));
    }
  }

 private:
  void emit(const unsigned char* key, std::uint32_t row) {
    if (row == 0 || row > rows_in_table_) invalid(path_, cp437("linha além da tabela"));
    const std::size_t at = keys_.size();
    if (at >= ks_ && std::memcmp(keys_.data() + at - ks_, key, ks_) > 0)
      invalid(path_, cp437("chaves fora de ordem"));
    keys_.insert(keys_.end(), key, key + ks_);
    rows_.push_back(row);
  }

  const std::string& path_;
  const std::vector<unsigned char>& file_;
  std::size_t ks_, m_;
  std::uint32_t rows_in_table_;
  std::vector<bool> visited_;
  int leaf_depth_ = -1;
  KeyBytes& keys_;
  RowNumbers& rows_;
};

}  // namespace

KeyExpression KeyExpression::parse(std::string_view text, const std::vector<Column>& columns) {
  KeyExpression e;
  e.text_ = std::string(text);
  auto bad = [&](const std::string& why) -> KeyExpression {
    throw TableError(cp437("Chave de índice inválida \"") + e.text_ + "\": " + why + ".");
  };
  std::string_view rest = text;
  int numeric_decimals = -1;
  while (true) {
    const auto plus = rest.find('+');
    const std::string name = upper(trim(rest.substr(0, plus)));
    if (name.empty()) return bad(cp437("nome de coluna em falta"));
    std::size_t i = 0;
    while (i < columns.size() && upper(columns[i].name) != name) ++i;
    if (i == columns.size()) return bad(cp437("a tabela nao tem a coluna ") + name);
    const Column& c = columns[i];
    if (c.type != 'C' && c.type != 'N' && c.type != 'F' && c.type != 'D')
      return bad(cp437("a coluna ") + name + cp437(" nao pode fazer parte de uma chave"));
    e.parts_.push_back({i, c.offset, c.width});
    e.key_size_ += c.width;
    numeric_decimals = (c.type == 'N' || c.type == 'F') ? c.decimals : -1;
    if (plus == std::string_view::npos) break;
    rest.remove_prefix(plus + 1);
  }
  if (e.key_size_ > kMaxKeySize) return bad(cp437("chave longa demais"));
  for (const Part& p : e.parts_) {
    const auto width = static_cast<std::size_t>(p.width);
    if (!e.runs_.empty() &&
        e.runs_.back().offset + e.runs_.back().width == static_cast<std::size_t>(p.offset))
      e.runs_.back().width += width;
    else
      e.runs_.push_back({static_cast<std::size_t>(p.offset), width});
  }
  if (e.parts_.size() == 1 && numeric_decimals > 0) e.decimals_ = numeric_decimals;
  return e;
}

void KeyExpression::key_of(const char* row, char* out) const {
  for (const Run& r : runs_) {
    std::memcpy(out, row + r.offset, r.width);
    out += r.width;
  }
}

std::string KeyExpression::key_of(const char* row) const {
  std::string k(static_cast<std::size_t>(key_size_), '\0');
  key_of(row, k.data());
  return k;
}

bool KeyExpression::uses_column(std::size_t i) const {
  return std::any_of(parts_.begin(), parts_.end(), [&](const Part& p) { return p.column == i; });
}

int ntx_max_keys(int key_size) { return 1022 / (key_size + 10) - 1; }

bool write_ntx_file(int fd, const KeyExpression& expr, std::size_t n, const char* keys,
                    const std::uint32_t* rows, unsigned update_counter) {
  const int ks = expr.key_size();
  const int m = ntx_max_keys(ks);
  TreeWriter tree(fd, ks, m, n);
  const auto* k = reinterpret_cast<const unsigned char*>(keys);
  for (std::size_t i = 0; i < n; ++i) tree.add(k + i * static_cast<std::size_t>(ks), rows[i]);
  const std::uint32_t root = tree.finish();
  if (root == 0) return false;

  unsigned char header[kPage] = {};
  put16(header, 6);
  put16(header + 2, update_counter & 0xFFFF);
  put32(header + 4, root);
  put32(header + 8, 0);
  put16(header + 12, static_cast<unsigned>(ks + 8));
  put16(header + 14, static_cast<unsigned>(ks));
  put16(header + 16, static_cast<unsigned>(expr.decimals()));
  put16(header + 18, static_cast<unsigned>(m));
  put16(header + 20, static_cast<unsigned>(m / 2));
  std::memcpy(header + 22, expr.text().data(), std::min<std::size_t>(expr.text().size(), 255));
  return write_at(fd, header, kPage, 0);
}

NtxIndex::NtxIndex(std::string path, int fd, KeyExpression expr)
    : path_(std::move(path)), fd_(fd), expr_(std::move(expr)) {}

NtxIndex::~NtxIndex() {
  try {
    close();
  } catch (...) {
    // Closing while unwinding: the file is let go all the same.
  }
}

namespace {

struct FdCloser {
  int fd = -1;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

bool same_file(int fd, const struct stat& st) {
  struct stat mine {};
  return fd >= 0 && ::fstat(fd, &mine) == 0 && mine.st_dev == st.st_dev && mine.st_ino == st.st_ino;
}

// Opens the index file that stands under `path` and locks it, as a copy of the program that
// means to replace it must (a rename ignores the lock on the file it replaces). 0 with the
// locked descriptor in `fd`, still the file under the name once locked; 0 with -1 when nothing
// is there or something that is not a file of the program's own is (a symbolic link, a
// second name of another file, a FIFO, a device: replaced, never opened, when the new file
// takes the name); else an errno value, EWOULDBLOCK while another process holds the file.
int lock_existing(const std::string& path, int& fd) {
  fd = -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (!is_own_kind(st)) return 0;
    FdCloser opened{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (opened.fd < 0) {
      if (errno == ENOENT || errno == ELOOP) continue;  // changed since: look again
      return errno;
    }
    struct stat now {};
    if (::fstat(opened.fd, &now) != 0 || !is_own_kind(now)) continue;  // changed since
    if (::flock(opened.fd, LOCK_EX | LOCK_NB) != 0) return errno;
    if (::lstat(path.c_str(), &now) != 0 || !same_file(opened.fd, now)) continue;
    fd = std::exchange(opened.fd, -1);
    return 0;
  }
  return EAGAIN;
}

// Gives the complete, locked index file `staged` its name `path`, replacing what stands
// there only when this copy holds it: `owned` (this index's own file, or the existing file
// locked by lock_existing()), or a file it locks now; what is not a file of the program's
// own is replaced (a folder cannot be: EISDIR). 0, or an errno value (EWOULDBLOCK while
// another process holds the file under the name).
int put_index_in_place(StagedFile& staged, const std::string& path, int owned) {
  FdCloser locked;
  for (int attempt = 0; attempt < 100; ++attempt) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      if (staged.put_in_place_if_absent()) return 0;
      if (errno == EEXIST) continue;  // another copy made it meanwhile
      return errno;
    }
    if (!is_own_kind(st) || same_file(owned, st) || same_file(locked.fd, st))
      return staged.put_in_place() ? 0 : errno;
    if (locked.fd >= 0) ::close(std::exchange(locked.fd, -1));
    if (const int err = lock_existing(path, locked.fd); err != 0) return err;
  }
  return EAGAIN;
}

}  // namespace

std::unique_ptr<NtxIndex> NtxIndex::build(const std::string& path, std::string_view key_text,
                                          DbfFile& table, SortedKeys* sorted) {
  KeyExpression expr = KeyExpression::parse(key_text, table.columns());
  // The file under the name is locked first: while another copy holds it, nothing is built.
  // It is let go once the new file has taken its name.
  FdCloser existing;
  if (const int err = lock_existing(path, existing.fd); err != 0) throw_build_error(path, err);
  std::unique_ptr<NtxIndex> index(new NtxIndex(path, -1, std::move(expr)));
  index->fill_and_write(table, existing.fd, sorted);
  if (existing.fd >= 0) index->let_go_of_replaced(std::exchange(existing.fd, -1));
  return index;
}

void NtxIndex::rebuild(std::string_view key_text, DbfFile& table, SortedKeys* sorted) {
  expr_ = KeyExpression::parse(key_text, table.columns());
  keys_.clear();
  rows_.clear();
  update_counter_ = 1;
  changed_ = false;
  fill_and_write(table, fd_, sorted);
}

void NtxIndex::throw_build_error(const std::string& path, int err) {
  if (err == EWOULDBLOCK)
    throw CreateError(cp437("Nao foi possível criar o índice ") + path +
                      cp437(": está sendo usado por outro programa."));
  throw CreateError(cp437("Nao foi possível criar o índice ") + path + ": " + reason_for(err) +
                    ".");
}

void NtxIndex::let_go_of_replaced(int fd) {
  wait_for_closer();
  closer_ = start_signal_free_thread([fd] { ::close(fd); });
  if (!closer_.joinable()) ::close(fd);
}

void NtxIndex::wait_for_closer() {
  // Joining fails only for a thread that is not joinable or is the caller: never here.
  if (closer_.joinable()) closer_.join();
}

void NtxIndex::fill_and_write(DbfFile& table, int owned, SortedKeys* sorted) {
  if (sorted) {
    keys_.swap(sorted->keys);
    rows_.swap(sorted->rows);
  } else {
    sorted_keys(table, expr_, keys_, rows_);
  }
  if (const int err = write_whole_file(update_counter_, owned); err != 0)
    throw_build_error(path_, err);
}

int NtxIndex::write_whole_file(unsigned update_counter, int owned) {
  // Written whole under a temporary name, locked before it takes the name, so that no other
  // copy builds it meanwhile and a stop half-way leaves the older file as it was.
  StagedFile staged;
  if (!staged.create(path_)) return errno;
  if (::flock(staged.fd(), LOCK_EX | LOCK_NB) != 0 ||
      !write_ntx_file(staged.fd(), expr_, rows_.size(), keys_.data(), rows_.data(), update_counter))
    return errno;
  if (const int err = put_index_in_place(staged, path_, owned); err != 0) return err;
  // The file held before (the one replaced) is let go; the new one is held from now on.
  if (fd_ >= 0) let_go_of_replaced(fd_);
  fd_ = staged.release();
  return 0;
}

bool NtxIndex::is_file(const std::string& name) const {
  struct stat mine {};
  struct stat other {};
  return fd_ >= 0 && ::fstat(fd_, &mine) == 0 && ::stat(find_file(name).c_str(), &other) == 0 &&
         mine.st_dev == other.st_dev && mine.st_ino == other.st_ino;
}

bool NtxIndex::is_file(const FileId& id) const {
  FileId mine;
  return file_id_of(fd_, mine) && mine == id;
}

std::unique_ptr<NtxIndex> NtxIndex::open(const std::string& name, const DbfFile& table) {
  const std::string path = find_file(name);
  auto fail = [&](const std::string& why) -> std::unique_ptr<NtxIndex> {
    throw TableError(cp437("Nao foi possível abrir o índice ") + path + ": " + why + ".");
  };
  // Never waiting on what the name stands for (a FIFO, a device): read_locked() takes only a
  // regular file.
  int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(reason_for(errno));
  struct FdGuard {
    int fd;
    ~FdGuard() {
      if (fd >= 0) ::close(fd);
    }
  } guard{fd};
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    return fail(errno == EWOULDBLOCK ? cp437("está sendo usado por outro programa")
                                     : reason_for(errno));
  guard.fd = -1;
  return read_locked(path, fd, table);
}

std::unique_ptr<NtxIndex> NtxIndex::reopen(std::unique_ptr<NtxIndex> held, const DbfFile& table) {
  held->flush();
  const std::string path = held->path_;
  return read_locked(path, std::exchange(held->fd_, -1), table);
}

std::unique_ptr<NtxIndex> NtxIndex::read_locked(const std::string& path, int fd,
                                                const DbfFile& table) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<NtxIndex> {
    throw TableError(cp437("Nao foi possível abrir o índice ") + path + ": " + why + ".");
  };
  struct FdGuard {
    int fd;
    ~FdGuard() {
      if (fd >= 0) ::close(fd);
    }
  } guard{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(reason_for(errno));
  if (!S_ISREG(st.st_mode)) return fail(reason_for(kNotRegularFile));
  if (static_cast<std::uint64_t>(st.st_size) < 2 * kPage)
    invalid(path, cp437("arquivo curto demais"));
  if (static_cast<std::uint64_t>(st.st_size) > (std::uint64_t{1} << 32))
    invalid(path, cp437("arquivo grande demais"));
  std::vector<unsigned char> file(static_cast<std::size_t>(st.st_size));
  if (!read_at(fd, file.data(), file.size(), 0)) return fail(reason_for(errno));

  const unsigned char* h = file.data();
  const unsigned signature = u16(h);
  if (signature != 6 && signature != 7) invalid(path, cp437("assinatura desconhecida"));
  const char* text = reinterpret_cast<const char*>(h + 22);
  KeyExpression expr =
      KeyExpression::parse(std::string_view(text, strnlen(text, 256)), table.columns());
  const int ks = static_cast<int>(u16(h + 14));
  if (ks != expr.key_size()) invalid(path, cp437("o tamanho da chave nao confere com a tabela"));
  if (static_cast<int>(u16(h + 12)) != ks + 8) invalid(path, cp437("tamanho de item inválido"));
  const int m = static_cast<int>(u16(h + 18));
  if (m < 1 || m > ntx_max_keys(ks)) invalid(path, cp437("número de chaves por página inválido"));
  const std::uint32_t root = u32(h + 4);

  std::unique_ptr<NtxIndex> index(new NtxIndex(path, fd, std::move(expr)));
  guard.fd = -1;
  index->update_counter_ = u16(h + 2);
  TreeReader(path, file, ks, m, table.row_count(), index->keys_, index->rows_).walk(root, 0);
  return index;
}

void NtxIndex::flush() {
  if (fd_ < 0 || !changed_) return;
  const int err = write_whole_file(update_counter_ + 1, fd_);
  changed_ = false;
  if (err == 0) ++update_counter_;
  if (err != 0)
    throw TableError(cp437("Nao foi possível gravar o índice ") + path_ + ": " + reason_for(err) +
                     ".");
}

void NtxIndex::close() {
  struct Closer {
    NtxIndex& index;
    ~Closer() {
      if (index.fd_ >= 0) ::close(index.fd_);
      index.fd_ = -1;
      index.wait_for_closer();
    }
  } closer{*this};
  flush();
}

std::size_t NtxIndex::lower_bound(std::string_view prefix) const {
  const auto ks = static_cast<std::size_t>(expr_.key_size());
  if (prefix.size() > ks) prefix = prefix.substr(0, ks);
  std::size_t lo = 0, hi = size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (key_at(mid).substr(0, prefix.size()) < prefix)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

std::size_t NtxIndex::upper_position(std::string_view key, std::uint32_t row) const {
  std::size_t lo = 0, hi = size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const int c = key_at(mid).compare(key);
    if (c < 0 || (c == 0 && rows_[mid] <= row))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

std::size_t NtxIndex::find(std::string_view key, std::uint32_t row) const {
  std::size_t pos = upper_position(key, row);
  if (pos > 0 && rows_[pos - 1] == row && key_at(pos - 1) == key) return pos - 1;
  // Equal keys out of row order (an index from elsewhere): look through them all.
  for (pos = lower_bound(key); pos < size() && key_at(pos) == key; ++pos)
    if (rows_[pos] == row) return pos;
  return size();
}

void NtxIndex::insert(std::string_view key, std::uint32_t row) {
  const std::size_t pos = upper_position(key, row);
  keys_.insert(keys_.begin() + static_cast<std::ptrdiff_t>(pos) * expr_.key_size(), key.begin(),
               key.end());
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(pos), row);
  changed_ = true;
}

void NtxIndex::erase(std::size_t pos) {
  const auto ks = static_cast<std::size_t>(expr_.key_size());
  const auto at = keys_.begin() + static_cast<std::ptrdiff_t>(pos * ks);
  keys_.erase(at, at + static_cast<std::ptrdiff_t>(ks));
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(pos));
  changed_ = true;
}

}  // namespace platform
