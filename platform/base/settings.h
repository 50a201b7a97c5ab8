// Installation settings, read once from the environment (see the README).
#pragma once

#include <string>

namespace platform {

struct Settings {
  // TARNEVIO_IMPRESSORA: where the printed listing goes; "LPT1" is a file of that name
  // in the current directory unless the setting names a device or a spooler command.
  std::string printer = "LPT1";
  // TARNEVIO_ABRIR: the program that opens a document by its type.
  std::string opener = "xdg-open";
  // TARNEVIO_CONTATO1 / TARNEVIO_CONTATO2: the two contact lines shown when the help text
  // is missing (at most 60 characters each, code page 437); default wording below.
  std::string contact1 = default_contact1();
  std::string contact2 = default_contact2();
  // NO_COLOR set: the screen is drawn without colour.
  bool no_colour = false;

  static Settings from_environment();
  static std::string default_contact1();
  static std::string default_contact2();
};

}  // namespace platform
