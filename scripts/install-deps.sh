#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build Formsmith and run its tests.
# Does nothing when they are all present already.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libssl-dev openssl   # OpenSSL is the tests' and benchmarks' independent oracle
  time                 # peak-memory figures in the benchmark scripts
  qt6-base-dev libgl-dev libcurl4-openssl-dev
  fonts-liberation     # "Courier New" and "MS Sans Serif" resolve to metric-compatible faces
  python3-aiosmtpd     # the loopback SMTP server of the e-mail tests (Debian's /usr/bin/python3)
  poppler-utils        # pdftotext reads back what the print path wrote
  locales              # a German locale proves number printing ignores the C locale
  # scripts/atspi-check.sh walks a compiled form as a screen reader sees it.
  xvfb dbus-x11 at-spi2-core python3-pyatspi
  # The Debian package is built, checked with Debian's tools, installed and removed.
  dpkg-dev file lintian desktop-file-utils appstream man-db
  # Portable order forms: the static zstd library for the launcher, the tools
  # that make the bundle, Qt's Wayland plugins for it, and a minimal Debian root
  # to start one in.
  libzstd-dev zstd patchelf qt6-wayland debootstrap
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

# The web page: Debian's Emscripten (with node-acorn for its optimiser)
# builds the core as WebAssembly; the browser tests drive Debian's Chromium
# through playwright-core and check the page with axe-core, both pinned in
# tests/web/package-lock.json and installed without any browser download.
web_packages=(emscripten node-acorn nodejs npm chromium)
web_missing=()
for p in "${web_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || web_missing+=("$p")
done
# A node that is not Debian's may already stand in for nodejs and npm.
command -v node >/dev/null && web_missing=("${web_missing[@]/nodejs}")
command -v npm >/dev/null && web_missing=("${web_missing[@]/npm}")
web_missing=($(printf '%s\n' "${web_missing[@]}" | grep -v '^$' || true))
if [ ${#web_missing[@]} -gt 0 ]; then
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${web_missing[@]}"
fi
web_tests="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/web"
if [ ! -d "$web_tests/node_modules/playwright-core" ] || [ ! -d "$web_tests/node_modules/axe-core" ]; then
  (cd "$web_tests" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund)
fi
