#!/usr/bin/env bash
# The designer with a project of 256 components and 100 scripts, side by side
# with its references in one run:
#   open:    `formsmith PROJECT.fss` until the design window is shown, against
#            the runtime starting the same project compiled (goal <= 1.3x);
#   compile: `formsmith --compile PROJECT.fss`, against `cp` of the template
#            (goal <= 2x), and against `cp` followed by flushing the copy
#            and its folder to disk, as the compile does before it reports
#            success. `formsmith` compiles without loading Qt; window starts
#            go on in `formsmith-window` beside it.
# Each program runs N times, alternating; the script prints medians and ratios.
#
#   bench/designer/open_compile_bench.sh [build-dir] [runs]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../bench_lib.sh"

build=${1:-build}
runs=${2:-20}
for program in "$build/bin/formsmith" "$build/bin/formsmith-window" "$build/bin/Formsmith.dat"; do
    [[ -x $program ]] || { echo "missing $program (build formsmith, formsmith-window and Formsmith.dat)" >&2; exit 2; }
done
designer=$(realpath "$build/bin/formsmith")
template=$(realpath "$build/bin/Formsmith.dat")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

project="$work/bench.fss"
write_bench_project "$project"

# The runtime's side of the open comparison: the same project compiled by the designer.
form="$work/bench-form"
"$designer" --compile "$project" "$form" >/dev/null

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# Both programs end as soon as their window (the designer: its design window
# with the project built) is on screen.
export FORMSMITH_EXIT_AFTER_SHOW=1
# A designer of its own, apart from any the user has running.
export FORMSMITH_INSTANCE_KEY="bench-$$"


open_designer() { (cd "$work" && "$designer" bench.fss); }
# A copy that, like the compile, is on disk when it ends.
cp_flushed() { cp "$template" "$1" && sync "$1" "$work"; }

# One warm-up run each, so every side starts from a warm file cache.
open_designer >/dev/null 2>&1
time_run "$form" >/dev/null
time_run "$designer" --compile "$project" "$work/out-designer" >/dev/null
time_run cp "$template" "$work/out-cp" >/dev/null
time_run cp_flushed "$work/out-cp-flushed" >/dev/null

declare -a designer_times runtime_times compile_times cp_times cp_flushed_times
for _ in $(seq "$runs"); do
    designer_times+=("$(time_run open_designer)")
    runtime_times+=("$(time_run "$form")")
    compile_times+=("$(time_run "$designer" --compile "$project" "$work/out-designer")")
    cp_times+=("$(time_run cp "$template" "$work/out-cp")")
    cp_flushed_times+=("$(time_run cp_flushed "$work/out-cp-flushed")")
done
m() { printf '%s\n' "$@" | median; }
awk -v d="$(m "${designer_times[@]}")" -v r="$(m "${runtime_times[@]}")" \
    -v c="$(m "${compile_times[@]}")" -v p="$(m "${cp_times[@]}")" -v f="$(m "${cp_flushed_times[@]}")" -v n="$runs" \
    -v size="$(stat -c %s "$template")" 'BEGIN {
    printf "runs: %d each, template %.1f MB\n", n, size / 1e6
    printf "designer opening the project until shown:  median %7.1f ms\n", d / 1000
    printf "runtime starting the same project:         median %7.1f ms\n", r / 1000
    printf "open ratio: %.2f (goal <= 1.30)\n", d / r
    printf "formsmith --compile:                       median %7.1f ms\n", c / 1000
    printf "cp of the template:                        median %7.1f ms\n", p / 1000
    printf "compile ratio: %.2f (goal <= 2.00)\n", c / p
    printf "cp of the template, flushed to disk:       median %7.1f ms\n", f / 1000
    printf "compile ratio to the flushed copy: %.2f\n", c / f
}'
