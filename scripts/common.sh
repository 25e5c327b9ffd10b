# Shared by scripts/run, scripts/test and scripts/fuzz: installs the Debian
# packages that are missing, configures and builds the project in build/ (and
# the sanitizer and fuzz builds beside it), and runs the checks beyond the suite.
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

# A build of CMakePresets.json in its own folder (build-asan/, build-fuzz/),
# configured from the preset each time, so that a changed preset takes hold.
configure_and_build_preset() {
  local preset=$1 werror=OFF
  [ "${CI:-}" = "true" ] && werror=ON
  (cd "$root_dir" && cmake --preset "$preset" -DSTLPREP_WERROR="$werror" >/dev/null)
  cmake --build "$root_dir/build-$preset" --parallel "$(nproc)"
}

# The whole suite once more, built by clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, which end a test at the first fault; leaks in
# the system libraries the window loads are set aside (tests/lsan.supp).
run_sanitized_suite() {
  configure_and_build_preset asan
  (cd "$root_dir" && ctest --preset asan --parallel "$(nproc)")
}

# The pixel tests once more, built with the plain loops the SSE2 ones stand
# beside (the scalar preset), so that those loops are compiled and tested too;
# only what the pixel tests need is built.
run_scalar_pixel_tests() {
  local werror=OFF
  [ "${CI:-}" = "true" ] && werror=ON
  (cd "$root_dir" && cmake --preset scalar -DSTLPREP_WERROR="$werror" >/dev/null)
  cmake --build "$root_dir/build-scalar" --target preview_tests --parallel "$(nproc)"
  "$root_dir/build-scalar/tests/preview/preview_tests" --gtest_brief=1
}

fuzz_targets=(reader pipeline lines)

# One fuzz target for $2 seconds from its seeds: the inputs it finds go to
# build-fuzz/corpus/TARGET (the committed seeds stay as they are), an input
# that breaks it to build-fuzz/artifacts/, its output to build-fuzz/logs/.
run_fuzz_target() {
  local target=$1 seconds=$2 dir="$root_dir/build-fuzz"
  local log="$dir/logs/$target.log"
  mkdir -p "$dir/corpus/$target" "$dir/artifacts" "$dir/logs"
  if "$dir/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$dir/artifacts/$target-" "$dir/corpus/$target" "$root_dir/tests/fuzz/corpus/$target" \
    >"$log" 2>&1; then
    echo "fuzz_$target: $(grep -E '^Done [0-9]+ runs' "$log" | tail -n 1)"
  else
    tail -n 40 "$log"
    echo "fuzz_$target FAILED: the input is in $dir/artifacts/, the whole output in $log"
    return 1
  fi
}

# Builds the fuzz targets and runs them all at once for $1 seconds each.
run_fuzz_targets() {
  local seconds=$1 pids=() target failed=0
  configure_and_build_preset fuzz
  for target in "${fuzz_targets[@]}"; do
    run_fuzz_target "$target" "$seconds" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  return "$failed"
}

# Every C++ source as the committed .clang-format has it.
check_format() {
  local files=()
  mapfile -t files < <(cd "$root_dir" && git ls-files '*.cpp' '*.h')
  (cd "$root_dir" && clang-format --dry-run --Werror "${files[@]}")
  echo "clang-format: ${#files[@]} sources formatted as .clang-format says"
}
