// The help routine that F1 runs.
#pragma once

#include "platform/run/runtime.h"

namespace shell {

// Shows "AJUDA.TXT" (from the current directory; its first platform::kMostTextBytes bytes; a
// final byte 26 dropped; a file in UTF-8 taken as such) read-only in the window rows 4-21,
// columns 1-79, titled "TEXTO DE AUXILIO", with the text viewer on rows 5-20, columns 2-78,
// lines wrapped at 76; the whole screen is saved before and restored after. When the file
// does not exist, or is no regular file (a folder, a FIFO, a device, a link to one), it
// shows the two contact lines of the settings with `MENSAGEM` at row 23, column 10, for at
// most 1 and 2 seconds.
void AJUDA(platform::Runtime& rt);

}  // namespace shell
