#!/usr/bin/env bash
# Start-up time of a compiled order form with 256 components and 100 scripts
# against a plain Qt program that creates the same 256 widgets directly.
# Each program runs N times until its window is first shown; the script
# prints both medians and their ratio (goal: at most 1.3).
#
#   bench/runtime/startup_bench.sh [build-dir] [runs]
set -euo pipefail

build=${1:-build}
runs=${2:-20}
template="$build/bin/Formsmith.dat"
plain="$build/bench/runtime_plain_form"
for program in "$template" "$plain"; do
    [[ -x $program ]] || { echo "missing $program (build Formsmith.dat and runtime_plain_form)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The project: four pages, 100 scripts of ten lines, 256 components cycling
# through the nine kinds at the same places as in the plain program.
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

# The compiled form: template, project text, its length (4 bytes, little
# endian) and "EOF".
form="$work/bench-form"
length=$(stat -c %s "$project")
{
    cat "$template" "$project"
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((length & 255)) $((length >> 8 & 255)) \
        $((length >> 16 & 255)) $((length >> 24 & 255)))"
    printf 'EOF'
} >"$form"
chmod +x "$form"

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export FORMSMITH_EXIT_AFTER_SHOW=1

# Milliseconds of one run from start to exit after the first show.
time_run() {
    local start end
    start=$(date +%s%N)
    "$1" >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}

median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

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
