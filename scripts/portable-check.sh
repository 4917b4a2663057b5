#!/usr/bin/env bash
# Starts a portable order form in a minimal Debian 12 root without Qt: what
# debootstrap's minbase variant installs, plus the desktop libraries the bundle
# leaves out (listed beside the portable template, in Formsmith-portable.dat.needs).
# The root is kept under /var/cache, so later runs need neither the network nor
# much time. Needs root (debootstrap, chroot, mounting /proc).
#
#   bash scripts/portable-check.sh [BUILD_FOLDER]
#
# Exit status: 0 passed, 1 failed, 3 the Debian mirror could not be reached.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin="$build/bin"
mirror=${FORMSMITH_DEBIAN_MIRROR:-http://deb.debian.org/debian}
cache=${FORMSMITH_PORTABLE_CHECK_CACHE:-/var/cache/formsmith-portable-check}

fail() { echo "portable-check: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, chroot)"
for file in formsmith Formsmith-portable.dat Formsmith-portable.dat.needs; do
  [ -e "$bin/$file" ] || fail "$bin/$file is missing: build the formsmith and formsmith_portable targets"
done

# The Debian packages that hold the system libraries the bundle relies on.
packages=()
while read -r soname; do
  [ -n "$soname" ] || continue
  path=$(ldconfig -p | awk -v name="$soname" '$1 == name && /x86-64/ && !found { print $NF; found = 1 }')
  [ -n "$path" ] || fail "no $soname on this machine"
  owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null) ||
    fail "no package holds $path"
  packages+=("${owner%%:*}")
done < "$bin/Formsmith-portable.dat.needs"
include=$(printf '%s\n' "${packages[@]}" | sort -u | paste -sd, -)

key=$(printf 'bookworm minbase %s' "$include" | sha256sum | cut -c1-16)
root="$cache/root-$key"
if [ ! -d "$root" ]; then
  mkdir -p "$cache"
  if ! timeout 30 python3 -c "import sys, urllib.request; urllib.request.urlopen(sys.argv[1], timeout=20)" \
      "$mirror/dists/bookworm/Release" 2>/dev/null; then
    echo "portable-check: cannot reach the Debian mirror $mirror, so the minimal root cannot be made;" \
      "set FORMSMITH_DEBIAN_MIRROR to a reachable mirror" >&2
    exit 3
  fi
  partial=$(mktemp -d "$cache/.partial-XXXXXX")
  log="$cache/debootstrap-$key.log"
  echo "portable-check: making a minimal Debian 12 root in $root (log: $log)"
  if ! debootstrap --variant=minbase --include="$include" bookworm "$partial" "$mirror" > "$log" 2>&1; then
    rm -rf "$partial"
    echo "portable-check: debootstrap failed (the mirror $mirror may be unreachable); see $log" >&2
    exit 3
  fi
  mv "$partial" "$root"
fi

qt=$(find "$root/usr/lib" -name 'libQt6*' -print -quit)
[ -z "$qt" ] || fail "the minimal root has Qt ($qt)"

work=$(mktemp -d "$root/tmp/form-XXXXXX")
inner=${work#"$root"}
mounted=""
cleanup() {
  [ -z "$mounted" ] || umount "$root/proc"
  rm -rf "$work"
}
trap cleanup EXIT
mount -t proc proc "$root/proc" && mounted=1

"$bin/formsmith" --compile --portable tests/data/package/batch.fss "$work/batch" > /dev/null
"$bin/formsmith" --compile --portable examples/order-form.fss "$work/order-form" > /dev/null

chroot=$(command -v chroot)
in_root() {
  env -i PATH=/usr/bin:/bin HOME=/root XDG_CACHE_HOME="$inner/cache" XDG_RUNTIME_DIR="$inner" \
    QT_QPA_PLATFORM=offscreen "$@" "$chroot" "$root" "$inner/$form"
}

# The start script saves its list beside the form and ends through Exit.
form=batch
in_root || fail "the portable form failed in the minimal root"
printf '7.5\r\nOrder total\r\n' | cmp -s - "$work/result.txt" || fail "the start script's file is not as expected"

# Twice at once, on a fresh cache: both run, one folder remains.
rm -rf "$work/cache" "$work/result.txt"
in_root & first=$!
in_root & second=$!
wait "$first" || fail "the first of two forms started at once failed"
wait "$second" || fail "the second of two forms started at once failed"
[ "$(find "$work/cache/formsmith" -mindepth 1 -maxdepth 1 -type d | wc -l)" -eq 1 ] ||
  fail "two starts at once left more than one folder"

# The example form shows its window and ends.
form=order-form
in_root FORMSMITH_EXIT_AFTER_SHOW=1 || fail "the example form did not start in the minimal root"

echo "portable-check: portable forms start in a Debian 12 root without Qt ($root)"
