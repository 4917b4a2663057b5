#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Warnings are errors here, so a change that adds one fails the run.
bash scripts/build.sh -DFORMSMITH_WERROR=ON

# The core, fsd and their tests once more under AddressSanitizer and UBSan.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFORMSMITH_SANITIZE=ON -DFORMSMITH_CORE_ONLY=ON -DFORMSMITH_BUILD_BENCH=OFF -DFORMSMITH_WERROR=ON
cmake --build build-asan -j"$(nproc)"
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
# Tests of file permissions mean nothing to root; run them once more as an
# ordinary user when this script runs as root (as CI does).
# The binary is copied out first: the clone may sit in a folder only root can enter.
if [ "$(id -u)" -eq 0 ]; then
  unprivileged="$(mktemp -d)"
  cp build/tests/crypto_tests "$unprivileged/"
  chmod 755 "$unprivileged"
  (cd "$unprivileged" && setpriv --reuid=nobody --regid=nogroup --clear-groups \
    ./crypto_tests --gtest_filter='TempDir.*' --gtest_brief=1)
  rm -rf "$unprivileged"
fi
# The Debian package: built, checked with Debian's tools, installed, used and removed.
bash scripts/package-check.sh
# The example order form as a screen reader sees it: every control named.
bash scripts/atspi-check.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"

# Last, a portable form in a minimal Debian 12 root without Qt: made once with
# debootstrap and kept under /var/cache, so only the first run needs the
# Debian mirror. A mirror that cannot be reached fails the run, saying so.
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
status=0
$sudo bash scripts/portable-check.sh build || status=$?
if [ "$status" -eq 3 ]; then
  echo "test.sh: every other test passed; the minimal-root check failed because the Debian mirror could not be reached" >&2
fi
exit "$status"
