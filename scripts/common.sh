# Shared by scripts/run and scripts/test: installs the Debian packages that
# are missing and configures and builds the project in build/.
set -euo pipefail

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir="$root_dir/build"

ensure_packages() {
  local wanted missing=()
  wanted=$(grep -v '^#' "$root_dir/scripts/packages" | grep -v '^$')
  for pkg in $wanted; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
  local werror=OFF
  [ "${CI:-}" = "true" ] && werror=ON
  if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S "$root_dir" -B "$build_dir" -G Ninja -DSTLPREP_WERROR="$werror"
  else
    cmake "$build_dir" -DSTLPREP_WERROR="$werror" >/dev/null
  fi
  cmake --build "$build_dir" --parallel "$(nproc)"
}
