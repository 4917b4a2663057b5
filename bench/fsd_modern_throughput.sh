#!/usr/bin/env bash
# fsd on 2,000 modern (X25519) blocks beside OpenSSL doing the physical work
# of one block in a loop (bench/fsd/openssl_modern_block_rate.cpp), in one run:
# blocks per CPU second of each, alternating, the median of each, the ratio,
# and fsd's peak memory (also on an order of 2,000 blocks with one block too
# long to hold). CPU seconds come from getrusage, so other work on the
# machine does not skew either side.
# Usage: bench/fsd_modern_throughput.sh [build-dir] [runs]
set -euo pipefail
build="${1:-build}"
runs="${2:-7}"
fsd="$build/bin/fsd"
fsgen="$build/devtools/fsgen"
reference="$build/bench/openssl_modern_block_rate"
work="$(mktemp -d "${TMPDIR:-/var/tmp}/fsd-modern.XXXXXX")"
trap 'rm -rf "$work"' EXIT

"$fsd" --new-key --modern "$work/key.fsk" >/dev/null
"$fsgen" order "$work/key.fsk" "$work/blocks.txt" 2000 1

# CPU seconds (user + system, to the millisecond) of one fsd run
fsd_cpu() {
  rm -f "$work/out.txt"
  local TIMEFORMAT='%3U %3S'
  { time "$fsd" "$1" "$work/out.txt" "$work/key.fsk" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%.3f", $1 + $2 }'
}

# fsd's peak resident memory in KiB
fsd_peak() {
  rm -f "$work/out.txt"
  /usr/bin/time -f "%M" -o "$work/peak" "$fsd" "$1" "$work/out.txt" "$work/key.fsk" >/dev/null || true
  tail -n 1 "$work/peak"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

fsd_rates="" ref_rates=""
for _ in $(seq "$runs"); do
  cpu=$(fsd_cpu "$work/blocks.txt")
  fsd_rates+="$(awk -v c="$cpu" 'BEGIN { printf "%.1f", 2000 / c }')"$'\n'
  ref_rates+="$("$reference" 0.2)"$'\n'
done
peak=$(fsd_peak "$work/blocks.txt")
fsd_rate=$(printf '%s' "$fsd_rates" | median)
ref_rate=$(printf '%s' "$ref_rates" | median)
awk -v f="$fsd_rate" -v r="$ref_rate" -v k="$peak" 'BEGIN {
  printf "2,000 modern blocks: fsd %.0f blocks/CPU s, OpenSSL reference %.0f blocks/CPU s, fsd/reference %.2f, fsd peak %.1f MiB\n", f, r, f / r, k / 1024 }'

# One block of 6 MB of plain text after the 2,000: more than a block may hold.
python3 - "$work/blocks.txt" "$work/long.txt" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
start = data.index(b"-----Start Encrypt X25519 ")
header = data[start:data.index(b"\r\n", start)]
# A well-formed header and 6 MB of record-shaped hex lines that never verify.
lines = [header, b"AB" * 32] + [b"0123456789ABCDEF" * 4096] * 400 + [b"-----Stop Encrypt-----", b"after"]
open(sys.argv[2], "wb").write(data + b"\r\n".join(lines) + b"\r\n")
PY
kib=$(fsd_peak "$work/long.txt")
awk -v k="$kib" 'BEGIN { printf "2,000 blocks and a 26 MB damaged block: fsd peak %.1f MiB\n", k / 1024 }'
