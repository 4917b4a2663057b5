#!/usr/bin/env bash
# fsd beside cp on the same inputs, in one run:
#  - 1 GiB of text without blocks: fsd's throughput as a share of cp's;
#  - 10,000 blocks of 1536 bits: blocks per second as a share of the shared-key
#    operations per second measured in the same run;
#  - fsd's peak memory for each input.
# Usage: bench/fsd_throughput.sh [build-dir] [mebibytes]
set -euo pipefail
build="${1:-build}"
mib="${2:-1024}"
fsgen="$build/devtools/fsgen"
fsd="$build/bin/fsd"
work="$(mktemp -d "${TMPDIR:-/var/tmp}/fsd-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

"$fsgen" plain "$work/plain.txt" "$mib"
"$fsgen" key 1536 "benchmark key" "$work/key.fsk" >/dev/null
"$fsgen" order "$work/key.fsk" "$work/blocks.txt" 10000 1

# seconds and peak KiB of one command
measure() {
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null
  cat "$work/time"
}

run_pair() {  # input label
  local input="$1" label="$2"
  cat "$input" >/dev/null  # same page-cache state for both
  read -r cp_s cp_kib < <(measure cp "$input" "$work/cp.out")
  rm -f "$work/cp.out"
  cat "$input" >/dev/null
  read -r fsd_s fsd_kib < <(measure "$fsd" "$input" "$work/fsd.out" "$work/key.fsk")
  rm -f "$work/fsd.out"
  local bytes
  bytes=$(stat -c %s "$input")
  awk -v b="$bytes" -v c="$cp_s" -v f="$fsd_s" -v k="$fsd_kib" -v l="$label" 'BEGIN {
    cmb = b / 1048576 / (c > 0 ? c : 0.001); fmb = b / 1048576 / (f > 0 ? f : 0.001);
    printf "%-22s cp %8.1f MiB/s   fsd %8.1f MiB/s   fsd/cp %.2f   fsd peak %6.1f MiB\n", l, cmb, fmb, fmb / cmb, k / 1024 }'
  echo "$fsd_s" > "$work/last_fsd_seconds"
}

echo "fsd throughput ($(nproc) cores, $(date -u +%Y-%m-%d))"
run_pair "$work/plain.txt" "plain ${mib} MiB"
run_pair "$work/blocks.txt" "10000 blocks (1536)"
blocks_s=$(cat "$work/last_fsd_seconds")
rate=$("$fsgen" sharedkey-rate 1536 3)
awk -v s="$blocks_s" -v r="$rate" 'BEGIN {
  bps = 10000 / (s > 0 ? s : 0.001);
  printf "blocks/s %.1f   shared-key ops/s %.1f   ratio %.2f (goal >= 0.80)\n", bps, r, bps / r }'
