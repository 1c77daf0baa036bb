# Sourced by every script: the project's root, the shared cache and a way to fail.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export HALVANE_CACHE=${HALVANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/halvane}
export HALVANE_CORPUS=${HALVANE_CORPUS:-$(dirname "$root")/shared/corpus}
jobs=${HALVANE_JOBS:-$(nproc)}

fail() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

# build PRESET [TARGET...]
build() {
  local preset=$1
  shift
  configure "$preset"
  # A terminal shows progress on one line; in a log it would bury the errors.
  [ -t 1 ] || set -- --quiet "$@"
  ninja -C "$root/build/$preset" -j "$jobs" "$@"
}

configure() {
  [ -f "$root/build/$1/build.ninja" ] || (cd "$root" && cmake --preset "$1" --log-level=WARNING >/dev/null)
}
