#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build/fuzz and runs one of them.
#   scripts/fuzz.sh TARGET [SECONDS]   run TARGET (default 60 seconds)
#   scripts/fuzz.sh all [SECONDS]      run every target in turn (default 10 seconds each)
#   scripts/fuzz.sh list               name the targets
# Inputs that crash, leak, run out of memory or take over 2 seconds are written to
# build/fuzz/artifacts/TARGET/; what the run learnt stays in build/fuzz/corpus/TARGET/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
targets=(bmp tga gif jpeg png tiff source_image item_command_line size_texts method_options
  registry_file batch_file)

usage() {
  echo "usage: $0 TARGET|all|list [SECONDS]" >&2
  echo "targets: ${targets[*]}" >&2
  exit 2
}

[ $# -ge 1 ] || usage
target=$1
if [ "$target" = list ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
if [ "$target" != all ] && ! printf '%s\n' "${targets[@]}" | grep -qx "$target"; then
  usage
fi
seconds=${2:-$([ "$target" = all ] && echo 10 || echo 60)}

# The program's own build needs, then clang and its libFuzzer runtime.
bash "$root/scripts/install-deps.sh"
missing=()
for p in clang libclang-rt-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DAMP_BUILD_FUZZ=ON -DAMP_BUILD_TESTS=OFF -DAMP_BUILD_BENCH=OFF \
  "${launcher[@]}" >/dev/null
jobs=${AMP_JOBS:-3}
if [ "$target" = all ]; then
  cmake --build "$build" -j "$jobs" --target $(printf 'fuzz_%s ' "${targets[@]}")
else
  cmake --build "$build" -j "$jobs" --target "fuzz_$target"
fi

# Seeds: the repository's own test files of the target's kind, small enough to mutate quickly.
seed_files() {
  local data="$root/tests/data"
  case $1 in
    bmp | tga | gif | png) find "$data" -type f -iname "*.$1" -size -200k ;;
    jpeg) find "$data" -type f \( -iname '*.jpg' -o -iname '*.jpeg' \) -size -200k ;;
    tiff) find "$data" -type f \( -iname '*.tif' -o -iname '*.tiff' \) -size -200k ;;
    source_image)
      find "$data" -type f \( -iname '*.bmp' -o -iname '*.tga' -o -iname '*.gif' -o -iname '*.jpg' \
        -o -iname '*.png' -o -iname '*.tif' \) -size -64k ;;
  esac
  [ ! -d "$root/fuzz/seeds/$1" ] || find "$root/fuzz/seeds/$1" -type f
}

prepare_seeds() {
  local name=$1 seeds="$build/seeds/$1"
  rm -rf "$seeds"
  mkdir -p "$seeds"
  local n=0 file
  while IFS= read -r file; do
    n=$((n + 1))
    if [ "$name" = source_image ] && [[ $file != "$root/fuzz/seeds/"* ]]; then
      # Six control bytes first: no turn, the whole image, 24-bit lines.
      { printf '\000\000\000\377\377\000'; cat "$file"; } >"$seeds/$n"
    else
      cp "$file" "$seeds/$n"
    fi
  done < <(seed_files "$name")
}

run() {
  local name=$1
  local corpus="$build/corpus/$name" artifacts="$build/artifacts/$name/"
  mkdir -p "$corpus" "$artifacts" "$build/config/user" "$build/config/machine"
  prepare_seeds "$name"
  local options=(-max_total_time="$seconds" -timeout=2 -rss_limit_mb=2560 -malloc_limit_mb=1024
    -print_final_stats=1 -artifact_prefix="$artifacts")
  [ ! -f "$root/fuzz/dictionaries/$name.dict" ] || options+=(-dict="$root/fuzz/dictionaries/$name.dict")
  echo "== fuzz_$name for $seconds s"
  # Failed allocations take the program's own error paths; nothing needs a display, and the
  # settings the targets touch are the fuzz build's own. Freed memory stays with the process:
  # handing it back to the system every few seconds stalls one input for seconds on a busy
  # machine, which the run would report as a hang of an input that takes milliseconds.
  env -u DISPLAY ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1:allocator_release_to_os_interval_ms=-1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    AMP_USER_CONFIG_DIR="$build/config/user" AMP_MACHINE_CONFIG_DIR="$build/config/machine" \
    "$build/fuzz/fuzz_$name" "${options[@]}" "$corpus" "$build/seeds/$name"
}

if [ "$target" = all ]; then
  for name in "${targets[@]}"; do run "$name"; done
else
  run "$target"
fi
