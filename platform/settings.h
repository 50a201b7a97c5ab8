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
  // is missing (at most 60 characters each).
  std::string contact1;
  std::string contact2;
  // NO_COLOR set: the screen is drawn without colour.
  bool no_colour = false;

  static Settings from_environment();
};

}  // namespace platform
