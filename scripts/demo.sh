#!/usr/bin/env bash
# Installs, builds, and decrypts the example order with the console decryptor.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
out="$(mktemp -d)/order-decrypted.txt"
build/bin/fsd examples/order.txt "$out" examples/merchant-1536.fsk
echo
cat "$out"
