#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and plays with; only what is missing.
# --fuzz adds the clang toolchain the fuzz targets build with (`make fuzz`); --lint the formatter (`make lint`).
# dpkg-dev (dpkg-shlibdeps), file, desktop-file-utils and appstream: `make package` and the install test.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config make
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core libglm-dev
  nlohmann-json3-dev libcurl4-openssl-dev libsqlite3-dev libspdlog-dev libdw-dev
  libbullet-dev librecast-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libssl-dev
  libepoxy-dev libgl1-mesa-dri libstb-dev xvfb xauth python3 python3-matplotlib
  dpkg-dev file desktop-file-utils appstream
)
for arg in "$@"; do
  case "$arg" in
    --fuzz) PACKAGES+=(clang-14 libfuzzer-14-dev) ;;
    --lint) PACKAGES+=(clang-format-14) ;;
    *) echo "install-deps: unknown option $arg" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
