#!/usr/bin/env bash
# Times `amp-image resize` against the resizers users would otherwise reach for (libvips,
# Pillow, ImageMagick), each as a whole process writing an uncompressed TIFF, and prints wall
# time, peak memory and our ratio to each peer. A peer that is not installed is skipped; this
# script installs nothing. Not part of CI: run it on a quiet machine with a Release build:
#
#   cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DAMP_BUILD_TESTS=OFF
#   cmake --build build/release -j3 --target amp-image
#   bash bench/compare-peers.sh [--runs N] [--image FILE] [--amp PATH]
#
# Each job runs N times (default 3); the fastest run's wall time and its peak resident memory
# are reported. Veltrane and Veltrane XL are set beside the peers' Lanczos, which is the
# closest thing the peers have.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
amp="$root/build/release/bench/amp-image"
image="$root/tests/data/samples/xmp_test.jpg"
runs=3
while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs=$2; shift 2 ;;
    --image) image=$2; shift 2 ;;
    --amp) amp=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--image FILE] [--amp PATH]" >&2; exit 2 ;;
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
image=$(cd "$(dirname "$image")" && pwd)/$(basename "$image")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python=""
if command -v python3 >/dev/null && python3 -c 'import PIL' 2>/dev/null; then
    python=$(command -v python3)
elif [ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import PIL' 2>/dev/null; then
    python=/usr/bin/python3
fi
vips=$(command -v vips || true)
magick=${IMAGEMAGICK:-$(command -v magick || command -v convert-im6.q16 || command -v convert || true)}
if [ -n "$magick" ] && ! "$magick" -version 2>/dev/null | grep -q ImageMagick; then
    magick=""
fi

# Runs a command $runs times; prints "seconds kilobytes" of the fastest run.
measure() {
    local best_wall="" best_mem="" line wall mem
    for _ in $(seq "$runs"); do
        rm -rf "$work/out" && mkdir -p "$work/out"
        if ! /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$work/log" 2>&1; then
            echo "failed: $*" >&2
            sed 's/^/    /' "$work/log" >&2
            echo "- -"
            return
        fi
        line=$(tail -n 1 "$work/time")
        wall=${line% *}
        mem=${line#* }
        if [ -z "$best_wall" ] || awk -v a="$wall" -v b="$best_wall" 'BEGIN { exit !(a < b) }'; then
            best_wall=$wall
            best_mem=$mem
        fi
    done
    echo "$best_wall $best_mem"
}

# The peers resample with Lanczos (a = 3) into an uncompressed TIFF.
cat >"$work/pillow_resize.py" <<'PY'
import sys
from PIL import Image
image = Image.open(sys.argv[1])
percent = int(sys.argv[2])
size = (image.width * percent // 100, image.height * percent // 100)
image.resize(size, Image.LANCZOS).save(sys.argv[3], compression=None)
PY
measure_peer() {
    local peer=$1 percent=$2
    case "$peer" in
    libvips)
        measure "$vips" resize "$image" "$work/out/out.tif[compression=none]" \
            "$(awk -v p="$percent" 'BEGIN { print p / 100 }')" --kernel lanczos3 ;;
    Pillow)
        measure "$python" "$work/pillow_resize.py" "$image" "$percent" "$work/out/out.tif" ;;
    ImageMagick)
        measure "$magick" "$image" -filter Lanczos -resize "$percent%" -compress none \
            "$work/out/out.tif" ;;
    esac
}

peers=()
[ -n "$vips" ] && peers+=(libvips) || echo "libvips (vips) not installed: skipped"
[ -n "$python" ] && peers+=(Pillow) || echo "Pillow not installed: skipped"
[ -n "$magick" ] && peers+=(ImageMagick) || echo "ImageMagick not installed: skipped"

declare -A peer_wall peer_mem own_lanczos
ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b + 0 == 0) print "-"; else printf "%.2f", a / b }'
}
megabytes() {
    awk -v k="$1" 'BEGIN { if (k == "-") print "-"; else printf "%.0f", k / 1024 }'
}

echo "image: $image, best of $runs runs, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-20s %-16s %8s %9s %11s %11s\n' job program "wall s" "peak MB" "wall ratio" "mem ratio"

jobs=("400 lanczos" "400 veltrane" "400 veltranexl" "200 lanczos" "200 veltrane"
    "200 veltranexl" "50 lanczos" "50 veltrane" "50 veltranexl")
for job in "${jobs[@]}"; do
    percent=${job% *}
    method=${job#* }
    if [ -z "${peer_wall[$percent]+set}" ]; then
        peer_wall[$percent]=1
        for peer in "${peers[@]}"; do
            result=$(measure_peer "$peer" "$percent")
            peer_wall["$percent $peer"]=${result% *}
            peer_mem["$percent $peer"]=${result#* }
            printf '%-20s %-16s %8s %9s\n' "${percent}% lanczos" "$peer" "${result% *}" \
                "$(megabytes "${result#* }")"
        done
    fi
    settings=()
    [ "$method" = lanczos ] && settings=(-s "-nousm")
    result=$(measure "$amp" resize -i "$image" -d "$work/out" -f tif -o out.tif -w "$percent%" \
        -m "$method" "${settings[@]}")
    wall=${result% *}
    mem=${result#* }
    printf '%-20s %-16s %8s %9s\n' "${percent}% $method" "amp-image" "$wall" "$(megabytes "$mem")"
    if [ "$method" = lanczos ]; then
        own_lanczos[$percent]=$wall
    else
        # The own methods are held to a multiple of our own Lanczos at the same scale.
        printf '%-20s %-16s %8s %9s %11s\n' "" "  vs our lanczos" "" "" \
            "$(ratio "$wall" "${own_lanczos[$percent]:--}")"
    fi
    for peer in "${peers[@]}"; do
        printf '%-20s %-16s %8s %9s %11s %11s\n' "" "  vs $peer" "" "" \
            "$(ratio "$wall" "${peer_wall["$percent $peer"]}")" \
            "$(ratio "$mem" "${peer_mem["$percent $peer"]}")"
    done
done
echo "ratios are ours / peer's: below 1 means amp-image used less"
