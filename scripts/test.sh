#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test under a virtual display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/test"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAMP_SANITIZE=ON -DAMP_WERROR=ON
jobs=${AMP_JOBS:-$(nproc)}
cmake --build "$build" -j "$jobs"
# Failed allocations must take the program's own error paths instead of aborting.
export ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export GDK_BACKEND=x11
cd "$build"
display=(xvfb-run -a -s "-screen 0 1280x1024x24")
if [ $# -gt 0 ]; then
  exec "${display[@]}" ctest --output-on-failure -j "$jobs" "$@"
fi
# Suites that move the display's one pointer or type on its keyboard run alone,
# after the rest: a window of a test running beside them would take their clicks
# and keys. So does the test that counts how the main window is repainted where
# another window uncovered it: a window of a test beside it may cover it again.
# On a loaded machine the X server can still drop an event, and the toolkit's
# start on the shared display now and then fails when many tests open it at once,
# so a failed test is run once more before the run counts as failed.
input_suites='InputTest\.|^SelectionTest\.|^MainFrameMenuTest\.OpenImageRepaints'
"${display[@]}" ctest --output-on-failure -j "$jobs" -E "$input_suites" --repeat until-pass:2
"${display[@]}" ctest --output-on-failure -j 1 -R "$input_suites" --repeat until-pass:2
