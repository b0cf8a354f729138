#!/usr/bin/env bash
# Saves one destination far larger than the memory an image may take, as a poster would be,
# with `amp-image resize`, and prints the wall time, the peak resident memory and the size of
# the pixels written: the save holds rows, never the whole image, so the peak stays a small
# part of the pixels. Not part of CI: run it with a Release build:
#
#   cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DAMP_BUILD_TESTS=OFF
#   cmake --build build/release -j3 --target amp-image
#   bash bench/large-destination.sh [--size 40000x30000] [--method lanczos] [--format png]
#                                   [--image FILE] [--amp PATH]
#
# The output goes to a temporary folder beside the system's others ($TMPDIR or /tmp), which
# needs room for the file (a few GB for the default size), and is removed afterwards.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
amp="$root/build/release/bench/amp-image"
image="$root/tests/data/samples/xmp_test.jpg"
size=40000x30000
method=lanczos
format=png
while [ $# -gt 0 ]; do
    case "$1" in
    --size) size=$2; shift 2 ;;
    --method) method=$2; shift 2 ;;
    --format) format=$2; shift 2 ;;
    --image) image=$2; shift 2 ;;
    --amp) amp=$2; shift 2 ;;
    *) echo "usage: $0 [--size WxH] [--method KEY] [--format png|tif] [--image FILE] [--amp PATH]" >&2
       exit 2 ;;
    esac
done

if [ ! -x /usr/bin/time ]; then
    echo "needs GNU time at /usr/bin/time (Debian package time)" >&2
    exit 1
fi
if [ ! -x "$amp" ]; then
    echo "amp-image not found at $amp: build the Release tree first" >&2
    exit 1
fi
if [ ! -r "$image" ]; then
    echo "cannot read $image" >&2
    exit 1
fi
width=${size%x*}
height=${size#*x}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "load before: $(uptime | sed 's/.*load average: //')"
if ! /usr/bin/time -f '%e %M' -o "$work/time" "$amp" resize -i "$image" -d "$work" \
    -f "$format" -o "large.$format" -w "$width" -h "$height" -m "$method" -ow \
    >"$work/log" 2>&1; then
    echo "failed:" >&2
    sed 's/^/    /' "$work/log" >&2
    exit 1
fi
echo "load after:  $(uptime | sed 's/.*load average: //')"
read -r seconds kilobytes <"$work/time"
file_bytes=$(stat -c %s "$work/large.$format")
awk -v w="$width" -v h="$height" -v s="$seconds" -v k="$kilobytes" -v f="$file_bytes" \
    -v m="$method" -v t="$format" 'BEGIN {
    pixels = w * h * 3
    printf "%s x %s, %s into %s: %.1f s, peak %.0f MB resident\n", w, h, m, t, s, k / 1024
    printf "pixels %.0f MB uncompressed (peak %.2f %% of them), file %.0f MB\n",
        pixels / 1048576, 100 * k * 1024 / pixels, f / 1048576
}'
