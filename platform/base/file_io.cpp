/*
 * Moves whole buffers at a fixed offset by looping over pread and pwrite until every byte has
 * gone, and maps errno values to Portuguese reasons for the error dialog.
 */
#include "platform/base/file_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/cp437.h"

namespace platform {

bool read_at(int fd, void* buf, std::size_t n, std::uint64_t offset) {
  auto* p = static_cast<char*>(buf);
  while (n > 0) {
    ssize_t got = ::pread(fd, p, n, static_cast<off_t>(offset));
    // EINTR can come from the end-signal handlers, which are installed without restart; the same
    // call is simply made again.
    if (got < 0 && errno == EINTR) continue;
    // Clearing errno lets reason_for report the early end as 0, "o arquivo terminou antes do
    // esperado".
    if (got == 0) errno = 0;  // the file ended first
    if (got <= 0) return false;
    // A partial read advances buffer, count and offset together, so a 10-byte read that returns 4
    // asks for 6 more at offset + 4.
    p += got;
    n -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

bool write_at(int fd, const void* buf, std::size_t n, std::uint64_t offset) {
  const auto* p = static_cast<const char*>(buf);
  while (n > 0) {
    ssize_t put = ::pwrite(fd, p, n, static_cast<off_t>(offset));
    if (put < 0 && errno == EINTR) continue;
    // A write that moves nothing is reported as a full disk, so the caller still gets a reason.
    if (put == 0) errno = ENOSPC;
    if (put <= 0) return false;
    p += put;
    n -= static_cast<std::size_t>(put);
    offset += static_cast<std::uint64_t>(put);
  }
  return true;
}

std::string reason_for(int error_number) {
  switch (error_number) {
    case ENOENT:
      return cp437("o arquivo nao existe");
    case EACCES:
    case EPERM:
      return cp437("sem permissao de leitura e escrita");
    case EISDIR:
      return cp437("é uma pasta, nao um arquivo");
    case kNotRegularFile:
      return cp437("nao é um arquivo comum");
    case ENXIO:
      return cp437("o dispositivo nao está disponível");
    case EPIPE:
      return cp437("o programa que o lia terminou");
    case EROFS:
      return cp437("o disco é só de leitura");
    case ENOSPC:
      return cp437("o disco está cheio");
    case EDQUOT:
      return cp437("a cota do disco acabou");
    case ENAMETOOLONG:
      return cp437("o nome é longo demais");
    case ENOTDIR:
      return cp437("o caminho nao é uma pasta");
    case EMFILE:
    case ENFILE:
      return cp437("arquivos abertos demais");
    case EIO:
      return cp437("erro de leitura ou escrita no disco");
    // 0 is the errno that read_at leaves when the file ends before the bytes asked for.
    case 0:
      return cp437("o arquivo terminou antes do esperado");
    default:
      return cp437("erro do sistema ") + std::to_string(error_number);
  }
}

}  // namespace platform
