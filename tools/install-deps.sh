#!/usr/bin/env bash
# Installs the Debian packages that are missing: tools/install-deps.sh [run|test]
#   run    what building and running the program needs (./run.sh)
#   test   that, and what building and running the tests needs besides (./test.sh); the
#          default
# As root it installs them itself, otherwise through sudo; where there is no sudo it prints
# the command that installs them, for someone who is root, and fails.
set -euo pipefail
mode="${1:-test}"
program_packages=(g++ cmake ninja-build libncurses-dev)
test_packages=(libgtest-dev tmux python3 python3-dbfread python3-dbf libdbd-xbase-perl)
case "$mode" in
  run) packages=("${program_packages[@]}") ;;
  test) packages=("${program_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "uso: $0 [run|test]" >&2
    exit 2
    ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "Faltam pacotes: ${missing[*]}" >&2
  echo "Este usuário não é root e a máquina não tem sudo. Peça a quem é root que rode:" >&2
  echo "    apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Instalando com apt-get o que falta (pode levar alguns minutos): ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
