#include "platform/table/dbf.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/base/cp437.h"
#include "platform/base/failures.h"
#include "platform/base/file_io.h"
#include "platform/base/file_lookup.h"
#include "platform/base/own_file.h"

namespace platform {
namespace {

constexpr char kEndOfFile = 0x1A;
constexpr char kEndOfColumns = 0x0D;
constexpr std::size_t kReadAhead = 64 * 1024;
unsigned u8(std::string_view b, std::size_t at) { return static_cast<unsigned char>(b[at]); }
unsigned u16(std::string_view b, std::size_t at) { return u8(b, at) | (u8(b, at + 1) << 8); }
std::uint32_t u32(std::string_view b, std::size_t at) {
  return u16(b, at) | (static_cast<std::uint32_t>(u16(b, at + 2)) << 16);
}
void put16(char* p, unsigned v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>((v >> 8) & 0xFF);
}
void put32(char* p, std::uint32_t v) {
  put16(p, v & 0xFFFF);
  put16(p + 2, v >> 16);
}

// The versions whose header and column descriptors have the layout read here: the
// plain table, with memo, the later variants of the same layout, and the ones with a
// trailing back-link area inside the header length.
bool known_version(unsigned v) {
  switch (v) {
    case 0x03:
    case 0x83:
    case 0x8B:
    case 0xCB:
    case 0xF5:
    case 0xFB:
    case 0x30:
    case 0x31:
    case 0x32:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void invalid(const std::string& name, const std::string& why) {
  throw TableError(cp437("O arquivo ") + name + cp437(" nao é uma tabela válida: ") + why + ".");
}

void write_date(char* p, std::time_t today) {
  std::tm tm{};
  localtime_r(&today, &tm);
  p[0] = static_cast<char>(std::clamp(tm.tm_year, 0, 255));
  p[1] = static_cast<char>(tm.tm_mon + 1);
  p[2] = static_cast<char>(tm.tm_mday);
}

bool valid_column_name(const std::string& n) {
  if (n.empty() || n.size() > 10) return false;
  if (!std::isalpha(static_cast<unsigned char>(n[0]))) return false;
  return std::all_of(n.begin(), n.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

void check_spec(const ColumnSpec& c) {
  auto bad = [&](const char* why) { throw std::invalid_argument("column " + c.name + ": " + why); };
  if (!valid_column_name(c.name)) bad("name");
  switch (c.type) {
    case 'C':
      if (c.width < 1 || c.width > 65535 || c.decimals != 0) bad("width");
      break;
    case 'N':
    case 'F':
      if (c.width < 1 || c.width > 20) bad("width");
      if (c.decimals < 0 || (c.decimals > 0 && c.decimals > c.width - 2)) bad("decimals");
      break;
    case 'D':
      if (c.width != 8 || c.decimals != 0) bad("width");
      break;
    case 'L':
      if (c.width != 1 || c.decimals != 0) bad("width");
      break;
    default:
      bad("type");
  }
}

}  // namespace

std::string with_default_extension(const std::string& name, std::string_view extension) {
  const auto slash = name.rfind('/');
  const auto dot = name.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name;
  return name + std::string(extension);
}

DbfHeader parse_dbf_header(std::string_view bytes, std::uint64_t file_size,
                           const std::string& name) {
  if (file_size < 32 || bytes.size() < 32) invalid(name, cp437("cabeçalho incompleto"));
  DbfHeader h;
  h.version = static_cast<std::uint8_t>(u8(bytes, 0));
  if (!known_version(h.version)) invalid(name, cp437("versao desconhecida"));
  h.row_count = u32(bytes, 4);
  h.header_length = static_cast<int>(u16(bytes, 8));
  h.row_length = static_cast<int>(u16(bytes, 10));
  if (h.header_length < 32 + 32 + 1) invalid(name, cp437("cabeçalho curto demais"));
  if (static_cast<std::uint64_t>(h.header_length) > file_size ||
      bytes.size() < static_cast<std::size_t>(h.header_length))
    invalid(name, cp437("cabeçalho incompleto"));

  std::size_t pos = 32;
  int offset = 1;
  const auto end = static_cast<std::size_t>(h.header_length);
  while (pos < end && bytes[pos] != kEndOfColumns) {
    if (pos + 32 > end) invalid(name, cp437("lista de colunas sem marca de fim"));
    std::string_view d = bytes.substr(pos, 32);
    Column c;
    c.name.assign(d.substr(0, 11).substr(0, std::min<std::size_t>(11, d.substr(0, 11).find('\0'))));
    if (c.name.empty() || c.name[0] == ' ') invalid(name, cp437("coluna sem nome"));
    c.type = d[11];
    const bool letter = (c.type >= 'A' && c.type <= 'Z') || c.type == '@' || c.type == '+';
    if (!letter) invalid(name, cp437("tipo de coluna desconhecido na coluna ") + c.name);
    const int w = static_cast<int>(u8(d, 16));
    const int dec = static_cast<int>(u8(d, 17));
    if (c.type == 'C') {
      c.width = w + 256 * dec;  // wide character columns keep the high byte in "decimals"
    } else {
      c.width = w;
      c.decimals = dec;
    }
    if (c.width == 0) invalid(name, cp437("coluna de largura zero: ") + c.name);
    if ((c.type == 'N' || c.type == 'F') && c.decimals > 0 && c.decimals >= c.width)
      invalid(name, cp437("decimais demais na coluna ") + c.name);
    c.offset = offset;
    offset += c.width;
    if (offset > 65536) invalid(name, cp437("linhas longas demais"));
    h.columns.push_back(std::move(c));
    pos += 32;
  }
  if (pos >= end) invalid(name, cp437("lista de colunas sem marca de fim"));
  if (h.columns.empty()) invalid(name, cp437("nenhuma coluna"));
  // The bytes between the end of the column list and the header length are reserved
  // (zeros or blanks that pad the header, the back-link area of some versions): whatever
  // they hold, the rows begin at the header length.
  if (offset != h.row_length)
    invalid(name, cp437("comprimento das linhas nao confere com as colunas"));
  const std::uint64_t needed =
      static_cast<std::uint64_t>(h.header_length) +
      static_cast<std::uint64_t>(h.row_count) * static_cast<std::uint64_t>(h.row_length);
  if (file_size < needed) invalid(name, cp437("arquivo truncado, faltam linhas"));
  // After the rows only the end-of-file mark may follow.
  if (file_size > needed + 1)
    invalid(name, cp437("tamanho do arquivo nao confere com o número de linhas"));
  return h;
}

std::unique_ptr<DbfFile> DbfFile::open_exclusive(const std::string& name, Clock clock) {
  const std::string path = find_file(name);
  auto fail = [&](int err) -> std::unique_ptr<DbfFile> {
    throw TableError(cp437("Nao foi possível abrir a tabela ") + path + ": " + reason_for(err) +
                     ".");
  };
  // Never waiting on what the name stands for (a FIFO, a device): only a regular file is read.
  int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  struct FdGuard {
    int fd;
    ~FdGuard() {
      if (fd >= 0) ::close(fd);
    }
  } guard{fd};
  struct stat kind {};
  if (::fstat(fd, &kind) != 0) return fail(errno);
  if (!S_ISREG(kind.st_mode)) return fail(kNotRegularFile);
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) return fail(errno);

  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return nullptr;  // held by another process: in use
    return fail(errno);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(errno);
  const auto size = static_cast<std::uint64_t>(st.st_size);
  const FileIdentity identity{static_cast<std::uint64_t>(st.st_dev),
                              static_cast<std::uint64_t>(st.st_ino)};

  std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(size, 32)), '\0');
  if (!read_at(fd, head.data(), head.size(), 0)) return fail(errno);
  if (head.size() == 32) {
    const std::size_t header_length = u16(head, 8);
    if (header_length > 32 && header_length <= size) {
      head.resize(header_length);
      if (!read_at(fd, head.data(), header_length, 0)) return fail(errno);
    }
  }
  DbfHeader header = parse_dbf_header(head, size, path);
  // The byte after the rows, when there is one, is the end-of-file mark; without it the
  // last byte is a row's, never the mark (a byte missing in the rows would put it there).
  const std::uint64_t rows_end =
      static_cast<std::uint64_t>(header.header_length) +
      static_cast<std::uint64_t>(header.row_count) * static_cast<std::uint64_t>(header.row_length);
  if (size > rows_end || header.row_count > 0) {
    char last = 0;
    if (!read_at(fd, &last, 1, size - 1)) return fail(errno);
    if ((size > rows_end) != (last == kEndOfFile))
      invalid(path, cp437("tamanho do arquivo nao confere com o número de linhas"));
  }
  guard.fd = -1;
  std::unique_ptr<DbfFile> file(new DbfFile(path, fd, std::move(header), std::move(clock)));
  file->identity_ = identity;
  return file;
}

void DbfFile::create(const std::string& path, const std::vector<ColumnSpec>& columns,
                     std::time_t today) {
  if (columns.empty() || columns.size() > 1000) throw std::invalid_argument("column count");
  int row_length = 1;
  for (const auto& c : columns) {
    check_spec(c);
    row_length += c.width;
  }
  if (row_length > 65535) throw std::invalid_argument("row length");

  // Header, one descriptor per column, the end of the list and one zero byte, then the
  // end-of-file mark.
  const std::size_t header_length = 32 + 32 * columns.size() + 2;
  std::string bytes(header_length + 1, '\0');
  bytes[0] = 0x03;
  write_date(&bytes[1], today);
  put32(&bytes[4], 0);
  put16(&bytes[8], static_cast<unsigned>(header_length));
  put16(&bytes[10], static_cast<unsigned>(row_length));
  for (std::size_t i = 0; i < columns.size(); ++i) {
    char* d = &bytes[32 + 32 * i];
    std::string upper = columns[i].name;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::memcpy(d, upper.data(), upper.size());
    d[11] = columns[i].type;
    if (columns[i].type == 'C') {
      d[16] = static_cast<char>(columns[i].width & 0xFF);
      d[17] = static_cast<char>(columns[i].width >> 8);
    } else {
      d[16] = static_cast<char>(columns[i].width);
      d[17] = static_cast<char>(columns[i].decimals);
    }
  }
  bytes[header_length - 2] = kEndOfColumns;
  bytes[header_length] = kEndOfFile;

  auto fail = [&](int err) {
    throw CreateError(cp437("Nao foi possível criar o arquivo ") + path + ": " + reason_for(err) +
                      ".");
  };
  // The program's own file: anything but a regular file with one name under it is replaced
  // by a new table, never written through.
  const int fd = open_own_file(path, O_RDWR | O_CREAT);
  if (fd < 0) fail(errno);
  int err = 0;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    err = errno == EWOULDBLOCK ? -1 : errno;
  else if (::ftruncate(fd, 0) != 0 || !write_at(fd, bytes.data(), bytes.size(), 0)) {
    err = errno;
    ::unlink(path.c_str());  // still locked: no part of a table stays under the name
  }
  ::close(fd);
  if (err == -1)
    throw CreateError(cp437("Nao foi possível criar o arquivo ") + path +
                      cp437(": está sendo usado por outro programa."));
  if (err != 0) fail(err);
}

DbfFile::DbfFile(std::string path, int fd, DbfHeader header, Clock clock)
    : path_(std::move(path)), fd_(fd), header_(std::move(header)), clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return std::time(nullptr); };
}

DbfFile::~DbfFile() {
  try {
    close();
  } catch (const TableError&) {
    // Closing while unwinding: the file is let go all the same.
  }
}

void DbfFile::write_header_fields(bool with_date) {
  char fields[7];
  write_date(fields, clock_());
  put32(fields + 3, header_.row_count);
  bool ok = with_date ? write_at(fd_, fields, 7, 1) : write_at(fd_, fields + 3, 4, 4);
  if (!ok)
    throw TableError(cp437("Nao foi possível gravar o cabeçalho da tabela ") + path_ + ": " +
                     reason_for(errno) + ".");
}

void DbfFile::close() {
  if (fd_ < 0) return;
  std::string failure;
  // A table found damaged by a read, or out of step by the last write, was reported then:
  // it is left as it is, without a second report.
  if (changed_ && !damaged_) {
    const bool reported = out_of_step_;
    try {
      check_writable();
      write_header_fields(true);
    } catch (const TableError& e) {
      if (!reported || !out_of_step_) failure = e.what();
    }
  }
  ::close(fd_);
  fd_ = -1;
  changed_ = false;
  cache_count_ = 0;
  ahead_.release();
  if (!failure.empty()) throw TableError(failure);
}

void DbfFile::close_and_remove() {
  if (fd_ < 0) return;
  // Only the file opened goes, while it is still locked: another file put under its name
  // meanwhile stays.
  struct stat st {};
  if (::lstat(path_.c_str(), &st) == 0 &&
      static_cast<std::uint64_t>(st.st_dev) == identity_.device &&
      static_cast<std::uint64_t>(st.st_ino) == identity_.inode)
    ::unlink(path_.c_str());
  changed_ = false;  // nothing more is written to it
  close();
}

void DbfFile::read_rows(std::uint32_t first, std::uint32_t count, char* out) {
  if (fd_ < 0) throw TableError(cp437("A tabela ") + path_ + cp437(" está fechada."));
  if (first < 1 || count > header_.row_count || first - 1 > header_.row_count - count)
    throw TableError(cp437("Linha fora da tabela ") + path_ + ".");
  const auto len = static_cast<std::uint64_t>(header_.row_length);
  if (!read_at(fd_, out, static_cast<std::size_t>(count * len),
               static_cast<std::uint64_t>(header_.header_length) + (first - 1) * len))
    throw TableError(cp437("Nao foi possível ler a tabela ") + path_ + ": " + reason_for(errno) +
                     ".");
  check_marks(first, count, out);
}

void DbfFile::check_marks(std::uint32_t first, std::uint32_t count, const char* rows) {
  // Every row begins with its mark; any other byte there means the rows are out of step
  // with the header, and the table is never written again.
  const auto len = static_cast<std::size_t>(header_.row_length);
  for (std::uint32_t i = 0; i < count; ++i) {
    const char mark = rows[i * len];
    if (mark != ' ' && mark != '*') {
      damaged_ = true;
      invalid(path_, cp437("a linha ") + std::to_string(first + i) +
                         cp437(" nao começa com a marca de linha"));
    }
  }
}

std::size_t DbfFile::ahead_capacity() const {
  return RowsAhead::capacity_for(static_cast<std::size_t>(header_.row_length));
}

void DbfFile::read_ahead(const std::uint32_t* rows, std::size_t count) {
  if (fd_ < 0) {
    ahead_.clear();
    return;
  }
  ahead_.fetch({fd_, static_cast<std::uint64_t>(header_.header_length),
                static_cast<std::size_t>(header_.row_length), header_.row_count},
               rows, count);
}

void DbfFile::read_other_row(std::uint32_t n, char* out) {
  const auto len = static_cast<std::size_t>(header_.row_length);
  if (!in_cache(n) && !ahead_.empty()) {
    if (const char* row = ahead_.find(n)) {
      check_marks(n, 1, row);
      std::memcpy(out, row, len);
      ahead_.walk_on_after(row);
      return;
    }
  }
  if (!in_cache(n)) {
    if (n < 1 || n > header_.row_count)
      throw TableError(cp437("Linha fora da tabela ") + path_ + ".");
    // Read ahead only for a row that follows the cached ones (or the first row): a scan in
    // row order. A jump (an index order over unsorted rows) reads the one row, rather than
    // copying a block for each row visited.
    const bool sequential = n == 1 || n == cache_first_ + cache_count_;
    const std::uint32_t rows =
        sequential ? static_cast<std::uint32_t>(std::min<std::uint64_t>(
                         std::max<std::size_t>(1, kReadAhead / len), header_.row_count - n + 1))
                   : 1;
    cache_.resize(rows * len);
    cache_count_ = 0;
    read_rows(n, rows, cache_.data());
    cache_first_ = n;
    cache_count_ = rows;
  }
  std::memcpy(out, cache_.data() + (n - cache_first_) * len, len);
}

void DbfFile::check_writable() {
  if (fd_ < 0) throw TableError(cp437("A tabela ") + path_ + cp437(" está fechada."));
  if (damaged_)
    throw TableError(cp437("A tabela ") + path_ +
                     cp437(" está danificada: nada mais é gravado nela."));
  // The name must still stand for the file opened: not removed, not another file put there.
  struct stat st {};
  out_of_step_ = true;
  if (::stat(path_.c_str(), &st) != 0 ||
      static_cast<std::uint64_t>(st.st_dev) != identity_.device ||
      static_cast<std::uint64_t>(st.st_ino) != identity_.inode)
    throw TableError(cp437("A tabela ") + path_ +
                     cp437(" nao é mais o arquivo aberto: foi removida ou substituída por outro "
                           "arquivo."));
  // And the file must still hold the rows its header declares, with or without the
  // end-of-file mark behind them, as on opening: a file cut short or grown by another
  // program would take the rows at offsets that no longer hold them.
  const std::uint64_t rows_end = static_cast<std::uint64_t>(header_.header_length) +
                                 static_cast<std::uint64_t>(header_.row_count) *
                                     static_cast<std::uint64_t>(header_.row_length);
  if (::fstat(fd_, &st) != 0 || static_cast<std::uint64_t>(st.st_size) < rows_end ||
      static_cast<std::uint64_t>(st.st_size) > rows_end + 1)
    throw TableError(cp437("A tabela ") + path_ +
                     cp437(" foi alterada por outro programa: o tamanho do arquivo nao confere "
                           "mais com o cabeçalho."));
  out_of_step_ = false;
}

void DbfFile::write_row(std::uint32_t n, const char* row) {
  check_writable();
  if (n < 1 || n > header_.row_count)
    throw TableError(cp437("Linha fora da tabela ") + path_ + ".");
  const auto len = static_cast<std::size_t>(header_.row_length);
  if (!write_at(fd_, row, len,
                static_cast<std::uint64_t>(header_.header_length) +
                    (n - 1) * static_cast<std::uint64_t>(len)))
    throw TableError(cp437("Nao foi possível gravar na tabela ") + path_ + ": " +
                     reason_for(errno) + ".");
  changed_ = true;
  if (n >= cache_first_ && n < cache_first_ + cache_count_)
    std::memcpy(cache_.data() + (n - cache_first_) * len, row, len);
  ahead_.overwrite(n, 1, row);
}

void DbfFile::write_rows(std::uint32_t first, std::uint32_t count, const char* rows) {
  check_writable();
  if (first < 1 || count > header_.row_count || first - 1 > header_.row_count - count)
    throw TableError(cp437("Linha fora da tabela ") + path_ + ".");
  if (count == 0) return;
  const auto len = static_cast<std::uint64_t>(header_.row_length);
  if (!write_at(fd_, rows, static_cast<std::size_t>(count * len),
                static_cast<std::uint64_t>(header_.header_length) + (first - 1) * len))
    throw TableError(cp437("Nao foi possível gravar na tabela ") + path_ + ": " +
                     reason_for(errno) + ".");
  changed_ = true;
  // The rows read ahead that these replace.
  const std::uint64_t from = std::max(first, cache_first_);
  const std::uint64_t to = std::min<std::uint64_t>(std::uint64_t{first} + count,
                                                   std::uint64_t{cache_first_} + cache_count_);
  if (from < to)
    std::memcpy(cache_.data() + (from - cache_first_) * len, rows + (from - first) * len,
                static_cast<std::size_t>((to - from) * len));
  // And the rows read ahead for an index walk.
  ahead_.overwrite(first, count, rows);
}

std::uint32_t DbfFile::append_rows(const char* rows, std::uint32_t count) {
  check_writable();
  const auto len = static_cast<std::size_t>(header_.row_length);
  if (count > 0xFFFFFFFFu - header_.row_count)
    throw TableError(cp437("A tabela ") + path_ + cp437(" nao comporta mais linhas."));
  std::string bytes(rows, count * len);
  bytes += kEndOfFile;
  const std::uint64_t at = static_cast<std::uint64_t>(header_.header_length) +
                           static_cast<std::uint64_t>(header_.row_count) * len;
  // A failed append takes its bytes back, so that the file still holds just the rows its
  // header counts (and the end-of-file mark, when there is room for it).
  auto take_back = [&] {
    const int err = errno;
    if (::ftruncate(fd_, static_cast<off_t>(at)) == 0) write_at(fd_, &kEndOfFile, 1, at);
    errno = err;
  };
  if (!write_at(fd_, bytes.data(), bytes.size(), at)) {
    take_back();
    throw TableError(cp437("Nao foi possível acrescentar linhas à tabela ") + path_ + ": " +
                     reason_for(errno) + ".");
  }
  changed_ = true;
  const std::uint32_t first = header_.row_count + 1;
  header_.row_count += count;
  try {
    write_header_fields(false);
  } catch (const TableError&) {
    header_.row_count -= count;  // the rows beyond the count go: the file stays as it was
    take_back();
    throw;
  }
  return first;
}

std::string DbfFile::blank_row() const {
  return std::string(static_cast<std::size_t>(header_.row_length), ' ');
}

}  // namespace platform
