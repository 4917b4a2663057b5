#!/usr/bin/env bash
# Installs, builds, decrypts the example order with the console decryptor,
# compiles the example order form with the designer's --compile, then starts
# the designer on the example project (when a display is there).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

out="$(mktemp -d)"
build/bin/fsd examples/order.txt "$out/order-decrypted.txt" examples/merchant-1536.fsk
echo
cat "$out/order-decrypted.txt"

# A compiled order form is the runtime template with the project text appended;
# the designer's --compile writes it without a window.
mkdir -p build/examples
build/bin/formsmith --compile examples/order-form.fss build/examples/OrderForm.exe
echo "Start the order form with: build/examples/OrderForm.exe"
echo
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/formsmith examples/order-form.fss
else
  echo "No display here. Start the designer on a desktop with:"
  echo "  build/bin/formsmith examples/order-form.fss"
  echo "or without one, under a virtual display:"
  echo "  xvfb-run -a build/bin/formsmith examples/order-form.fss"
fi
