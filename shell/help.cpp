#include "shell/help.h"

#include <filesystem>
#include <string>

#include "platform/base/file_lookup.h"
#include "platform/forms/viewer.h"
#include "shell/dialogs.h"

namespace shell {

void AJUDA(platform::Runtime& rt) {
  const std::filesystem::path path = platform::find_file("AJUDA.TXT");
  // Only a regular file is help text: a FIFO or a device (a link to one) is never read.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    MENSAGEM(rt, 23, 10, rt.settings.contact1, 1);
    MENSAGEM(rt, 23, 10, rt.settings.contact2, 2);
    return;
  }
  const platform::SavedArea saved = rt.screen.save_all();
  MOLDURA(rt, 4, 1, 21, 79, true, "TEXTO DE AUXILIO");
  std::string bytes = platform::load_text_file(path).value_or(std::string());
  if (!bytes.empty() && bytes.back() == '\x1A') bytes.pop_back();
  platform::view_text(rt, 5, 2, 20, 78, platform::file_text_as_cp437(bytes));
  rt.screen.restore(saved);
}

}  // namespace shell
