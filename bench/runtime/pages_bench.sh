#!/usr/bin/env bash
# How start-up grows with the page count: a compiled form of 100 pages
# against the same form with 2,000 pages (goal: at most 5 times as long),
# and the designer opening both projects. Each program runs N times,
# alternating, until its window is first shown; the script prints the
# medians of wall-clock and CPU time and the 2,000/100 ratios. One run
# with 10,000 pages shows that such a form starts at all.
#
#   bench/runtime/pages_bench.sh [build-dir] [runs] [template]
#
# `template` (default: build-dir/bin/Formsmith.dat) lets an older runtime be
# measured against the same projects.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../bench_lib.sh"

build=${1:-build}
runs=${2:-11}
template=$(realpath "${3:-$build/bin/Formsmith.dat}")
designer=$(realpath "$build/bin/formsmith")
for program in "$template" "$designer"; do
    [[ -x $program ]] || { echo "missing $program (build Formsmith.dat, formsmith and formsmith-window)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A form of $1 pages with a label on the first.
write_pages_project() {
    {
        printf 'control=form\r\nwidth=500\r\nheight=400\r\ncaption=Pages\r\ntabwidth=0\r\n'
        for page in $(seq 1 "$1"); do printf 'page=Page %d\r\n' "$page"; done
        printf 'control=label\r\npage=0\r\nname=L1\r\nleft=8\r\ntop=8\r\ncaption=First page\r\n'
    } >"$work/pages$1.fss"
}

# "wall cpu" of one run, both in microseconds; CPU time (user + system) is
# what the program itself spent, whatever else the machine was doing.
measure() {
    local TIMEFORMAT='%3R %3U %3S' line
    line=$({ time "$@" >/dev/null 2>&1; } 2>&1 | tail -1) || true
    awk '{printf "%d %d\n", $1 * 1000000, ($2 + $3) * 1000000}' <<<"$line"
}

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export FORMSMITH_EXIT_AFTER_SHOW=1
export FORMSMITH_INSTANCE_KEY="pages-bench-$$"

for pages in 100 2000; do
    write_pages_project "$pages"
    compile_form "$template" "$work/pages$pages.fss" "$work/form$pages"
done

# One warm-up run each.
measure "$work/form100" >/dev/null
measure "$work/form2000" >/dev/null
measure bash -c "cd '$work' && '$designer' pages100.fss" >/dev/null

declare -A wall cpu
for _ in $(seq "$runs"); do
    for side in form100 form2000 designer100 designer2000; do
        case $side in
        form*) read -r w c < <(measure "$work/$side") ;;
        designer*) read -r w c < <(measure bash -c "cd '$work' && '$designer' pages${side#designer}.fss") ;;
        esac
        wall[$side]+="$w "
        cpu[$side]+="$c "
    done
done
med() { tr ' ' '\n' <<<"$1" | grep . | median; }
report() {
    local name=$1 small=$2 large=$3
    awk -v n="$name" -v sw="$(med "${wall[$small]}")" -v lw="$(med "${wall[$large]}")" \
        -v sc="$(med "${cpu[$small]}")" -v lc="$(med "${cpu[$large]}")" 'BEGIN {
        printf "%-9s 100 pages: wall %7.1f ms, CPU %7.1f ms | 2,000 pages: wall %7.1f ms, CPU %7.1f ms | ratio wall %.2f, CPU %.2f (goal <= 5)\n",
            n, sw / 1000, sc / 1000, lw / 1000, lc / 1000, lw / sw, lc / sc
    }'
}
echo "runs: $runs each"
report runtime form100 form2000
report designer designer100 designer2000

write_pages_project 10000
compile_form "$template" "$work/pages10000.fss" "$work/form10000"
read -r w c < <(measure "$work/form10000")
awk -v w="$w" -v c="$c" 'BEGIN { printf "runtime   10,000 pages: wall %.1f ms, CPU %.1f ms (one run)\n", w / 1000, c / 1000 }'
read -r w c < <(measure bash -c "cd '$work' && '$designer' pages10000.fss")
awk -v w="$w" -v c="$c" 'BEGIN { printf "designer  10,000 pages: wall %.1f ms, CPU %.1f ms (one run)\n", w / 1000, c / 1000 }'
