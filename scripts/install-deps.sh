#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, only when some are missing.
set -euo pipefail

# The toolkit brings only DejaVu, which has no Japanese, Chinese or Korean letters: without the
# fallback font those languages show boxes. The first start is tested under a window manager,
# openbox, on a display of its own, where another copy of the program is driven through the
# display's test extension (libxtst-dev).
packages=(cmake g++ make pkg-config libwxgtk3.2-dev libgtk-3-dev libjpeg62-turbo-dev libpng-dev
  libtiff-dev zlib1g-dev libexpat1-dev libexiv2-dev liblcms2-dev libcurl4-openssl-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdg-utils locales exiv2
  libimage-exiftool-perl libtiff-tools clang-format git fonts-droid-fallback openbox libxtst-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# Number formatting is tested under a comma-decimal locale.
need_locale=0
locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' || need_locale=1

[ ${#missing[@]} -gt 0 ] || [ "$need_locale" -eq 1 ] || exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  # A desktop installed with a root password has no sudo for its user: say what root must run
  # instead of failing halfway.
  if ! command -v sudo >/dev/null || ! sudo -v; then
    echo "Installing needs root, through sudo, which is not available to $(id -un). As root, run:" >&2
    [ ${#missing[@]} -eq 0 ] || echo "  apt-get install ${missing[*]}" >&2
    [ "$need_locale" -eq 0 ] ||
      echo "  sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen && locale-gen" >&2
    echo "then run this command again." >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  # sudo drops the environment, so the front end is set inside it.
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

if [ "$need_locale" -eq 1 ]; then
  "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen
fi
