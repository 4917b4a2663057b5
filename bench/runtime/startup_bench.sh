#!/usr/bin/env bash
# Start-up time of a compiled order form with 256 components and 100 scripts
# against a plain Qt program that creates the same 256 widgets directly.
# Each program runs N times until its window is first shown; the script
# prints both medians and their ratio (goal: at most 1.3).
#
#   bench/runtime/startup_bench.sh [build-dir] [runs]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../bench_lib.sh"

build=${1:-build}
runs=${2:-20}
template="$build/bin/Formsmith.dat"
plain="$build/bench/runtime_plain_form"
for program in "$template" "$plain"; do
    [[ -x $program ]] || { echo "missing $program (build Formsmith.dat and runtime_plain_form)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

project="$work/bench.fss"
write_bench_project "$project"

form="$work/bench-form"
compile_form "$template" "$project" "$form"

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export FORMSMITH_EXIT_AFTER_SHOW=1


# One warm-up run each, so both start from a warm file cache.
time_run "$form" >/dev/null
time_run "$plain" >/dev/null
form_times=()
plain_times=()
for _ in $(seq "$runs"); do
    form_times+=("$(time_run "$form")")
    plain_times+=("$(time_run "$plain")")
done
form_median=$(printf '%s\n' "${form_times[@]}" | median)
plain_median=$(printf '%s\n' "${plain_times[@]}" | median)
awk -v f="$form_median" -v p="$plain_median" -v n="$runs" 'BEGIN {
    printf "runs: %d each\n", n
    printf "compiled order form (256 components, 100 scripts): median %.1f ms\n", f / 1000
    printf "plain Qt program (256 widgets):                    median %.1f ms\n", p / 1000
    printf "ratio: %.2f (goal <= 1.30)\n", f / p
}'
