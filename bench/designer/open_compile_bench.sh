#!/usr/bin/env bash
# The designer with a project of 256 components and 100 scripts, side by side
# with its references in one run:
#   open:    `formsmith PROJECT.fss` until the design window is shown, against
#            the runtime starting the same project compiled (goal <= 1.3x);
#   compile: `formsmith --compile PROJECT.fss`, against `cp` of the template
#            (goal <= 2x). `formsmith` compiles without loading Qt; window
#            starts go on in `formsmith-window` beside it.
# Each program runs N times, alternating; the script prints medians and ratios.
#
#   bench/designer/open_compile_bench.sh [build-dir] [runs]
set -euo pipefail

build=${1:-build}
runs=${2:-20}
for program in "$build/bin/formsmith" "$build/bin/formsmith-window" "$build/bin/Formsmith.dat"; do
    [[ -x $program ]] || { echo "missing $program (build formsmith, formsmith-window and Formsmith.dat)" >&2; exit 2; }
done
designer=$(realpath "$build/bin/formsmith")
template=$(realpath "$build/bin/Formsmith.dat")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The project: four pages, 100 scripts of ten lines, 256 components cycling
# through the nine kinds (the runtime start-up benchmark's project).
project="$work/bench.fss"
{
    printf 'control=form\r\nwidth=808\r\nheight=627\r\ncaption=Benchmark form\r\ntabwidth=0\r\n'
    printf 'startevent=S0\r\nexitevent=S1\r\npageevent=S2\r\ndecimal=0\r\n'
    for page in 1 2 3 4; do printf 'page=Page %d\r\n' "$page"; done
    for s in $(seq 0 99); do
        printf 'control=script\r\nname=S%d\r\n' "$s"
        printf 'line=Assign(v01,"%d")\r\nline=Increment(v01,"1")\r\nline=Multiply(v01,"2.5")\r\n' "$s"
        printf 'line=Round(v01,"2")\r\nline=Label(Again)\r\nline=Increment(v02,"1")\r\n'
        printf 'line=GoToIf(v02,<,number,"3",Again)\r\nline=Append(v03,v01)\r\n'
        printf 'line=PadLeft(v03,"12")\r\nline=; done\r\n'
    done
    kinds=(label edit memo button checkbox listbox combobox radiogroup spinedit)
    for i in $(seq 0 255); do
        kind=${kinds[$((i % 9))]}
        left=$((8 + (i / 4 % 8) * 100))
        top=$((8 + (i / 4 / 8) * 30))
        printf 'control=%s\r\npage=%d\r\nname=C%d\r\n' "$kind" $((i % 4)) "$i"
        [[ $kind != label ]] && printf 'event=S%d\r\n' $((i % 100))
        printf 'left=%d\r\ntop=%d\r\nwidth=90\r\nheight=24\r\n' "$left" "$top"
        case $kind in
        label) printf 'caption=C%d\r\nfontheight=13\r\nfontname=MS Sans Serif\r\ncolor=$80000008\r\n' "$i" ;;
        edit) printf 'text=C%d\r\n' "$i" ;;
        memo) printf 'line=C%d\r\nline=second line\r\n' "$i" ;;
        button | checkbox) printf 'caption=C%d\r\n' "$i" ;;
        listbox | combobox) printf 'line=one\r\nline=two\r\nline=three\r\n' ;;
        radiogroup) printf 'caption=C%d\r\ncolumns=1\r\nline=item 0\r\nline=item 1\r\nline=item 2\r\n' "$i" ;;
        spinedit) printf 'minvalue=0\r\nmaxvalue=99\r\nvalue=5\r\n' ;;
        esac
    done
} >"$project"

# The runtime's side of the open comparison: the same project compiled by the designer.
form="$work/bench-form"
"$designer" --compile "$project" "$form" >/dev/null

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# Both programs end as soon as their window (the designer: its design window
# with the project built) is on screen.
export FORMSMITH_EXIT_AFTER_SHOW=1
# A designer of its own, apart from any the user has running.
export FORMSMITH_INSTANCE_KEY="bench-$$"

# Microseconds of one run of the given command.
time_run() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}

median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

open_designer() { (cd "$work" && "$designer" bench.fss); }

# One warm-up run each, so every side starts from a warm file cache.
open_designer >/dev/null 2>&1
time_run "$form" >/dev/null
time_run "$designer" --compile "$project" "$work/out-designer" >/dev/null
time_run cp "$template" "$work/out-cp" >/dev/null

declare -a designer_times runtime_times compile_times cp_times
for _ in $(seq "$runs"); do
    designer_times+=("$(time_run open_designer)")
    runtime_times+=("$(time_run "$form")")
    compile_times+=("$(time_run "$designer" --compile "$project" "$work/out-designer")")
    cp_times+=("$(time_run cp "$template" "$work/out-cp")")
done
m() { printf '%s\n' "$@" | median; }
awk -v d="$(m "${designer_times[@]}")" -v r="$(m "${runtime_times[@]}")" \
    -v c="$(m "${compile_times[@]}")" -v p="$(m "${cp_times[@]}")" -v n="$runs" \
    -v size="$(stat -c %s "$template")" 'BEGIN {
    printf "runs: %d each, template %.1f MB\n", n, size / 1e6
    printf "designer opening the project until shown:  median %7.1f ms\n", d / 1000
    printf "runtime starting the same project:         median %7.1f ms\n", r / 1000
    printf "open ratio: %.2f (goal <= 1.30)\n", d / r
    printf "formsmith --compile:                       median %7.1f ms\n", c / 1000
    printf "cp of the template:                        median %7.1f ms\n", p / 1000
    printf "compile ratio: %.2f (goal <= 2.00)\n", c / p
}'
