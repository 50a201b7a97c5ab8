#!/usr/bin/env bash
# Builds and starts the program: ./run.sh
# It works on the proposals of the folder it is started in: the files that the program can
# reach by a proposal number, "D", one character, five digits (or blanks, for positions not
# typed) and ".DBF", in any letter case, as the program finds them. When that folder has
# none, it works on a scratch copy of the bundled sample proposal in ./demo.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# Each step says what it does first: on a fresh machine the install and the first build
# take minutes, and the build shows its progress.
# Only what the program needs: the tests, their packages and their targets are ./test.sh's.
echo "TARNEVIO: conferindo os pacotes necessários..."
"$here/tools/install-deps.sh" run
echo "TARNEVIO: preparando a compilação em build/..."
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTARNEVIO_TESTS=OFF >/dev/null
echo "TARNEVIO: compilando o programa (na primeira vez leva alguns minutos)..."
cmake --build "$here/build" --target tarnevio
shopt -s nocaseglob nullglob
proposals=(./D?[0-9\ ][0-9\ ][0-9\ ][0-9\ ][0-9\ ].DBF)
shopt -u nocaseglob nullglob
if [ "${#proposals[@]}" -eq 0 ]; then
  mkdir -p "$here/demo"
  cp -n "$here"/examples/* "$here/demo/" 2>/dev/null || true
  cd "$here/demo"
fi
echo "TARNEVIO: abrindo o programa..."
exec "$here/build/tarnevio"
