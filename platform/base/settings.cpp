/*
 * Builds the installation settings from environment variables, each one unset or empty keeping the
 * default from the Settings member initialisers; contact lines are converted from UTF-8 to code
 * page 437 before being cut.
 */
#include "platform/base/settings.h"

#include <cstdlib>

#include "platform/base/cp437.h"

namespace platform {
namespace {

std::string env_or(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

// A setting typed in UTF-8 as code page 437 bytes; characters it lacks become '?'.
std::string env_text(const char* name, const std::string& fallback_cp437, size_t max_len) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback_cp437;
  std::string out = cp437_from_utf8(v, [](char32_t) { return '?'; });
  // The cut counts code page 437 bytes, one per character, so it happens after conversion and a
  // long setting loses its tail.
  if (out.size() > max_len) out.resize(max_len);
  return out;
}

}  // namespace

std::string Settings::default_contact1() {
  return cp437("Duvidas: ligue (11) 3000-0000, ramal 200");
}

std::string Settings::default_contact2() {
  return cp437("Atendimento: equipe de orçamentos da empresa");
}

Settings Settings::from_environment() {
  Settings s;
  s.printer = env_or("TARNEVIO_IMPRESSORA", s.printer);
  s.opener = env_or("TARNEVIO_ABRIR", s.opener);
  s.contact1 = env_text("TARNEVIO_CONTATO1", s.contact1, 60);
  s.contact2 = env_text("TARNEVIO_CONTATO2", s.contact2, 60);
  const char* nc = std::getenv("NO_COLOR");
  // An empty NO_COLOR, as in "NO_COLOR=", leaves colour on.
  s.no_colour = nc && *nc;
  return s;
}

}  // namespace platform
