#!/usr/bin/env bash
# fsd beside what a user would do instead, on the same inputs, in one run:
#  - 1 GiB of text without blocks: fsd's throughput as a share of cp's, cp
#    followed by an fsync of the copy (the same durable result fsd gives);
#  - 10,000 blocks of 1536 bits: blocks per CPU second as a share of OpenSSL's
#    constant-time shared-key operations per CPU second (BN_FLG_CONSTTIME, same
#    modulus, 160-bit exponents, then SHA-1), measured in the same run;
#  - fsd's peak memory for each input and for one 300 MB line.
# Usage: bench/fsd_throughput.sh [build-dir] [mebibytes] [runs]
set -euo pipefail
build="${1:-build}"
mib="${2:-1024}"
runs="${3:-5}"
fsgen="$build/devtools/fsgen"
fsd="$build/bin/fsd"
work="$(mktemp -d "${TMPDIR:-/var/tmp}/fsd-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

"$fsgen" plain "$work/plain.txt" "$mib"
"$fsgen" key 1536 "benchmark key" "$work/key.fsk" >/dev/null
"$fsgen" order "$work/key.fsk" "$work/blocks.txt" 10000 1
head -c 300000000 /dev/zero | tr '\0' 'x' > "$work/oneline.txt"

# seconds (wall clock, microseconds), peak KiB and CPU seconds of one command
measure() {
  local t0 t1
  t0=$EPOCHREALTIME
  /usr/bin/time -f "%M %U %S" -o "$work/time" "$@" >/dev/null
  t1=$EPOCHREALTIME
  echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", b - a }') $(awk '{ printf "%d %.2f", $1, $2 + $3 }' "$work/time")"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

run_pair() {  # input label: cp and fsd alternately, $runs times each; medians
  local input="$1" label="$2" cp_times="" fsd_times="" fsd_cpus="" fsd_peak=0 s kib cpu
  for _ in $(seq "$runs"); do
    cat "$input" >/dev/null  # the same page-cache state for both
    read -r s kib cpu < <(measure bash -c 'cp "$1" "$2" && sync "$2"' cp+fsync "$input" "$work/cp.out")
    cp_times+="$s"$'\n'
    rm -f "$work/cp.out"
    sync
    cat "$input" >/dev/null
    read -r s kib cpu < <(measure "$fsd" "$input" "$work/fsd.out" "$work/key.fsk")
    fsd_times+="$s"$'\n'
    fsd_cpus+="$cpu"$'\n'
    [ "$kib" -gt "$fsd_peak" ] && fsd_peak=$kib
    rm -f "$work/fsd.out"
    sync
  done
  local cp_s fsd_s bytes
  cp_s=$(printf '%s' "$cp_times" | median)
  fsd_s=$(printf '%s' "$fsd_times" | median)
  bytes=$(stat -c %s "$input")
  awk -v b="$bytes" -v c="$cp_s" -v f="$fsd_s" -v k="$fsd_peak" -v l="$label" 'BEGIN {
    cmb = b / 1048576 / c; fmb = b / 1048576 / f;
    printf "%-22s cp+fsync %8.1f MiB/s   fsd %8.1f MiB/s   fsd/cp %.2f   fsd peak %6.1f MiB\n", l, cmb, fmb, fmb / cmb, k / 1024 }'
  printf '%s' "$fsd_cpus" | median > "$work/last_fsd_cpu"
}

echo "fsd throughput ($(nproc) cores, $(date -u +%Y-%m-%d))"
run_pair "$work/plain.txt" "plain ${mib} MiB"
echo "  (goal for plain text: fsd/cp >= 0.90)"
run_pair "$work/oneline.txt" "one 300 MB line"
run_pair "$work/blocks.txt" "10000 blocks (1536)"
# Blocks are CPU work: rates per CPU second on both sides, so that the other
# load on the machine does not decide the ratio.
blocks_cpu=$(cat "$work/last_fsd_cpu")
openssl=$("$build/bench/openssl_shared_key_rate" 1536 3)
awk -v s="$blocks_cpu" -v r="$openssl" 'BEGIN {
  bps = 10000 / (s > 0 ? s : 0.01);
  printf "blocks per CPU second %.1f   OpenSSL constant-time shared keys per CPU second %.1f   ratio %.2f (goal >= 1.00)\n", bps, r, bps / r }'
echo "peak memory goal: every fsd peak < 16 MiB"
