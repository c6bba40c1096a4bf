#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing;
# with "bench" also the peers the benchmarks compare with.
set -euo pipefail
packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev lld pkg-config
  libjpeg62-turbo-dev libpng-dev zlib1g-dev libzip-dev qt6-base-dev qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  imagemagick netpbm libtiff-tools zip unzip e2fsprogs pngcheck giflib-tools ffmpeg gifsicle libgif-dev libtiff-dev libjpeg-turbo-progs ghostscript
  python3-pyftpdlib python3-aiosmtpd python3-dnslib postfix iproute2 python3-twisted libglib2.0-bin gsettings-desktop-schemas netbase microsocks vsftpd
  xvfb xauth xdg-utils desktop-file-utils xclip xdotool dbus-daemon gvfs openbox x11-utils pcmanfm-qt
)
[ "${1:-}" = bench ] && packages+=(libvips-tools libvips-dev time curl)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# An install cut short earlier leaves dpkg refusing every new one until it is finished.
DEBIAN_FRONTEND=noninteractive $sudo dpkg --configure -a
$sudo apt-get update -qq
# Postfix is a peer the mail tests start on their own: installed unconfigured, no mail server of the system's.
echo "postfix postfix/main_mailer_type select No configuration" | $sudo debconf-set-selections
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
