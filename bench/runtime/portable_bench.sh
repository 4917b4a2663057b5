#!/usr/bin/env bash
# Size and start-up time of the portable example form beside the plain one.
# First starts unpack into an empty cache folder each time; later starts find
# the unpacked bundle. Every program runs N times until its window is first
# shown, alternating, and the script prints the medians and their ratios
# (goals: size at most 25 MB, later starts at most 1.1x the plain form,
# first start at most 1 s).
#
#   bench/runtime/portable_bench.sh [build-dir] [runs]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../bench_lib.sh"

build=${1:-build}
runs=${2:-20}
designer="$build/bin/formsmith"
for file in "$designer" "$build/bin/Formsmith.dat" "$build/bin/Formsmith-portable.dat"; do
    [[ -e $file ]] || { echo "missing $file (build formsmith and formsmith_portable)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
project="$(dirname "${BASH_SOURCE[0]}")/../../examples/order-form.fss"
"$designer" --compile "$project" "$work/plain" >/dev/null
"$designer" --compile --portable "$project" "$work/portable" >/dev/null

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export FORMSMITH_EXIT_AFTER_SHOW=1
export XDG_CACHE_HOME="$work/cache"

first_start() {
    rm -rf "$work/cache"
    time_run "$work/portable"
}

# Warm-up: the file cache holds both programs, and the unpacked bundle exists.
time_run "$work/plain" >/dev/null
first_start >/dev/null
time_run "$work/portable" >/dev/null
plain_times=()
later_times=()
first_times=()
for _ in $(seq "$runs"); do
    plain_times+=("$(time_run "$work/plain")")
    later_times+=("$(time_run "$work/portable")")
    first_times+=("$(first_start)")
    time_run "$work/portable" >/dev/null  # leaves the cache warm again
done
plain=$(printf '%s\n' "${plain_times[@]}" | median)
later=$(printf '%s\n' "${later_times[@]}" | median)
first=$(printf '%s\n' "${first_times[@]}" | median)
awk -v p="$plain" -v l="$later" -v f="$first" -v n="$runs" \
    -v ps="$(stat -c %s "$work/plain")" -v fs="$(stat -c %s "$work/portable")" \
    -v us="$(du -sb "$work/cache/formsmith" | cut -f1)" 'BEGIN {
    printf "runs: %d each\n", n
    printf "size: plain %.2f MB, portable %.2f MB (goal <= 25), unpacked %.1f MB\n", ps / 1e6, fs / 1e6, us / 1e6
    printf "plain form start:            median %.1f ms\n", p / 1000
    printf "portable form, later starts: median %.1f ms, ratio %.2f (goal <= 1.10)\n", l / 1000, l / p
    printf "portable form, first start:  median %.1f ms, ratio %.2f (goal <= 1000 ms)\n", f / 1000, f / p
}'
