#!/usr/bin/env bash
# Times `amp-image resize` against the resizers users would otherwise reach for (libvips,
# Pillow, ImageMagick), each as a whole process, and prints wall time, peak memory and our ratio
# to each peer. A peer that is not installed is skipped; this script installs nothing. Not part
# of CI: run it with a Release build:
#
#   cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DAMP_BUILD_TESTS=OFF
#   cmake --build build/release -j3 --target amp-image
#   bash bench/compare-peers.sh [--runs N] [--image FILE] [--amp PATH] [--formats "tif jpg png"]
#
# Each job runs N times (default 7); the median wall time and the median peak resident memory
# are reported, with the machine's load before and after, since a shared machine makes single
# runs meaningless. For each scale (4x, 2x, 0.5x) and output format our Lanczos without unsharp
# masking is set against the peers' Lanczos writing the same format with the same settings
# (uncompressed TIFF, JPEG quality 100 with 4:2:0 chroma, PNG compression level 1). Then, into
# TIFF, our default Lanczos preset (unsharp masking on) against the same job without it, and
# Veltrane and Veltrane XL with their default presets against our default Lanczos preset.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
amp="$root/build/release/bench/amp-image"
image="$root/tests/data/samples/xmp_test.jpg"
runs=7
formats="tif jpg png"
while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs=$2; shift 2 ;;
    --image) image=$2; shift 2 ;;
    --amp) amp=$2; shift 2 ;;
    --formats) formats=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--image FILE] [--amp PATH] [--formats \"tif jpg png\"]" >&2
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

# Runs a command $runs times; prints "seconds kilobytes": the median wall time and the median
# peak memory of the runs.
median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
measure() {
    local walls="" mems="" line
    for _ in $(seq "$runs"); do
        rm -rf "$work/out" && mkdir -p "$work/out"
        if ! /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$work/log" 2>&1; then
            echo "failed: $*" >&2
            sed 's/^/    /' "$work/log" >&2
            echo "- -"
            return
        fi
        line=$(tail -n 1 "$work/time")
        walls+="${line% *}"$'\n'
        mems+="${line#* }"$'\n'
    done
    echo "$(printf '%s' "$walls" | median) $(printf '%s' "$mems" | median)"
}

# The peers resample with Lanczos (a = 3) and write the format with the settings ours use.
cat >"$work/pillow_resize.py" <<'PY'
import sys
from PIL import Image
image = Image.open(sys.argv[1])
percent = int(sys.argv[2])
size = (image.width * percent // 100, image.height * percent // 100)
out = image.resize(size, Image.LANCZOS)
target = sys.argv[3]
if target.endswith(".jpg"):
    out.save(target, quality=100, subsampling=2)
elif target.endswith(".png"):
    out.save(target, compress_level=1)
else:
    out.save(target, compression=None)
PY
measure_peer() {
    local peer=$1 percent=$2 format=$3 target
    case "$peer" in
    libvips)
        case "$format" in
        jpg) target="$work/out/out.jpg[Q=100,subsample-mode=on]" ;;
        png) target="$work/out/out.png[compression=1]" ;;
        *) target="$work/out/out.tif[compression=none]" ;;
        esac
        measure "$vips" resize "$image" "$target" \
            "$(awk -v p="$percent" 'BEGIN { print p / 100 }')" --kernel lanczos3 ;;
    Pillow)
        measure "$python" "$work/pillow_resize.py" "$image" "$percent" "$work/out/out.$format" ;;
    ImageMagick)
        local options=(-compress none)
        [ "$format" = jpg ] && options=(-quality 100 -sampling-factor 4:2:0)
        [ "$format" = png ] && options=(-define png:compression-level=1)
        measure "$magick" "$image" -filter Lanczos -resize "$percent%" "${options[@]}" \
            "$work/out/out.$format" ;;
    esac
}
ours() {
    local percent=$1 format=$2
    shift 2
    measure "$amp" resize -i "$image" -d "$work/out" -f "$format" -o "out.$format" \
        -w "$percent%" "$@"
}

peers=()
[ -n "$vips" ] && peers+=(libvips) || echo "libvips (vips) not installed: skipped"
[ -n "$python" ] && peers+=(Pillow) || echo "Pillow not installed: skipped"
[ -n "$magick" ] && peers+=(ImageMagick) || echo "ImageMagick not installed: skipped"

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b + 0 == 0) print "-"; else printf "%.2f", a / b }'
}
megabytes() {
    awk -v k="$1" 'BEGIN { if (k == "-") print "-"; else printf "%.0f", k / 1024 }'
}
row() {
    printf '%-22s %-26s %8s %9s %11s %11s\n' "$@"
}

echo "image: $image, median of $runs runs, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
row job program "wall s" "peak MB" "wall ratio" "mem ratio"
for percent in 400 200 50; do
    for format in $formats; do
        declare -A peer_wall=() peer_mem=()
        for peer in "${peers[@]}"; do
            result=$(measure_peer "$peer" "$percent" "$format")
            peer_wall[$peer]=${result% *}
            peer_mem[$peer]=${result#* }
            row "${percent}% lanczos $format" "$peer" "${result% *}" "$(megabytes "${result#* }")"
        done
        result=$(ours "$percent" "$format" -m lanczos -s "-nousm")
        row "${percent}% lanczos $format" "amp-image -nousm" "${result% *}" \
            "$(megabytes "${result#* }")"
        [ "$format" = tif ] && plain=${result% *}
        for peer in "${peers[@]}"; do
            row "" "  vs $peer (goal 0.6, 1)" "" "" "$(ratio "${result% *}" "${peer_wall[$peer]}")" \
                "$(ratio "${result#* }" "${peer_mem[$peer]}")"
        done
    done
    case " $formats " in *" tif "*) ;; *) continue ;; esac
    result=$(ours "$percent" tif -m lanczos)
    lanczos=${result% *}
    row "${percent}% lanczos tif" "amp-image default preset" "$lanczos" "$(megabytes "${result#* }")"
    row "" "  vs -nousm (goal 1.25)" "" "" "$(ratio "$lanczos" "$plain")"
    for method in veltrane veltranexl; do
        result=$(ours "$percent" tif -m "$method")
        row "${percent}% $method tif" "amp-image default preset" "${result% *}" \
            "$(megabytes "${result#* }")"
        row "" "  vs our lanczos (goal 2)" "" "" "$(ratio "${result% *}" "$lanczos")"
    done
done
echo "load at the end $(cut -d' ' -f1-3 /proc/loadavg)"
echo "ratios are ours / peer's: below 1 means amp-image used less"
