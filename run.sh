#!/usr/bin/env bash
# Builds and starts the program: ./run.sh
# It works on the proposals (D*.DBF) of the folder it is started in; when that folder has
# none, it works on a scratch copy of the bundled sample proposal in ./demo.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/tools/install-deps.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" --target tarnevio >/dev/null
if ! ls ./D*.DBF >/dev/null 2>&1 && ! ls ./D*.dbf >/dev/null 2>&1; then
  mkdir -p "$here/demo"
  cp -n "$here"/examples/* "$here/demo/" 2>/dev/null || true
  cd "$here/demo"
fi
exec "$here/build/tarnevio"
