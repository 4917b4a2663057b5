#!/usr/bin/env bash
# Walks the compiled example order form the way a screen reader sees it:
# under Xvfb, on a private D-Bus session with the AT-SPI registry, and checks
# that every control a customer can reach with Tab has a name.
# Usage: scripts/atspi-check.sh [project.fss]   (after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
project="${1:-examples/order-form.fss}"

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

build/bin/formsmith --compile "$project" "$work/OrderForm"

# Xvfb picks a free display itself and writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# The session bus starts the accessibility bus and its registry on demand.
# The checker runs on Debian's own python, which has pyatspi.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
dbus-run-session -- bash -c '
  set -euo pipefail
  "$1" &
  form=$!
  status=0
  /usr/bin/python3 scripts/atspi_check.py || status=$?
  kill "$form" 2>/dev/null || true
  wait "$form" 2>/dev/null || true
  exit "$status"
' atspi-check "$work/OrderForm"
