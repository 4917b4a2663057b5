#!/usr/bin/env bash
# Installs, builds, decrypts the example order with the console decryptor,
# then compiles the example order form and starts it (when a display is there).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

out="$(mktemp -d)"
build/bin/fsd examples/order.txt "$out/order-decrypted.txt" examples/merchant-1536.fsk
echo
cat "$out/order-decrypted.txt"

# A compiled order form is the runtime template with the project text appended.
mkdir -p build/examples
build/devtools/fsgen compile build/bin/Formsmith.dat examples/order-form.fss build/examples/OrderForm.exe
echo
echo "Compiled the example order form: build/examples/OrderForm.exe"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/examples/OrderForm.exe
else
  echo "No display here; start it on a desktop with: build/examples/OrderForm.exe"
fi
