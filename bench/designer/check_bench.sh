#!/usr/bin/env bash
# The script check beside the compile, on a project of 100 scripts of 1,000
# lines each (every kind of command, with components, labels, jumps and
# script calls, and no mistake, so the check looks at everything and prints
# nothing):
#   check:     the check alone, in bench_script_check (median of N checks of
#              the project as the order form reads it);
#   compile:   `formsmith --compile PROJECT.fss` (read, check, write the
#              program), median of N runs;
#   --check:   `formsmith --check PROJECT.fss` (read and check), for comparison.
# The script prints the medians and the ratio check / compile (goal <= 0.2).
#
#   bench/designer/check_bench.sh [build-dir] [runs]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../bench_lib.sh"

build=${1:-build}
runs=${2:-20}
for program in "$build/bin/formsmith" "$build/bin/Formsmith.dat" "$build/bench/bench_script_check"; do
    [[ -x $program ]] || { echo "missing $program (build formsmith, Formsmith.dat and bench_script_check)" >&2; exit 2; }
done
designer=$(realpath "$build/bin/formsmith")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
project="$work/check.fss"

# Scripts S0 to S99, each 50 blocks of 20 lines; block b has label L<b> and
# jumps back to it, so a script has 50 labels. Components: an edit, a list
# box, a check box, a radio group and a spin edit.
awk 'BEGIN {
    ORS = "\r\n"
    print "control=form"; print "caption=Check benchmark"; print "startevent=S0"; print "decimal=0"
    print "page=Page 1"
    for (s = 0; s < 100; ++s) {
        print "control=script"; print "name=S" s
        for (b = 0; b < 50; ++b) {
            print "line=Label(L" b ")"
            print "line=Assign(v01,\"" b "\")"
            print "line=GetComponent(v02,Edit1.text)"
            print "line=Increment(v01,\"1.5\")"
            print "line=Multiply(v01,v03)"
            print "line=Round(v01,\"2\")"
            print "line=Append(v04,v01)"
            print "line=PadLeft(v04,\"12\")"
            print "line=Copy(v05,\"1\",\"3\")"
            print "line=GetComponent(v03,List1.count)"
            print "line=Assign(v06,\"0\")"
            print "line=GetComponent(v06,List1.item)"
            print "line=SetComponent(Edit1.text,v06)"
            print "line=SetComponent(Radio1.itemindex,\"1\")"
            print "line=GetComponent(v07,Check1.checked)"
            print "line=GoToIf(v07,=,string,\"1\",L" b ")"
            print "line=ReportAddLine(v04)"
            print "line=; a remark about block " b
            print "line=GoToIf(v01,<,number,\"3\",L" b ")"
            print "line=RunScript(S" (s + 1) % 100 ")"
        }
    }
    print "control=edit"; print "page=0"; print "name=Edit1"; print "event=S1"
    print "control=listbox"; print "page=0"; print "name=List1"; print "event=S2"; print "line=one"; print "line=two"
    print "control=checkbox"; print "page=0"; print "name=Check1"; print "event=S3"
    print "control=radiogroup"; print "page=0"; print "name=Radio1"; print "event=S4"; print "line=a"; print "line=b"
    print "control=spinedit"; print "page=0"; print "name=Spin1"; print "event=S5"
}' >"$project"

# The project must be clean: a warning would make the check print.
"$designer" --check --strict "$project" || { echo "the benchmark project gives warnings" >&2; exit 1; }

time_run "$designer" --check "$project" >/dev/null
time_run "$designer" --compile "$project" "$work/out" >/dev/null

declare -a check_times compile_times
for _ in $(seq "$runs"); do
    check_times+=("$(time_run "$designer" --check "$project")")
    compile_times+=("$(time_run "$designer" --compile "$project" "$work/out")")
done
alone=$("$build/bench/bench_script_check" "$project" "$runs" | cut -d' ' -f1)
m() { printf '%s\n' "$@" | median; }
awk -v a="$alone" -v k="$(m "${check_times[@]}")" -v c="$(m "${compile_times[@]}")" -v n="$runs" \
    -v lines="$(grep -c '^line=' "$project")" 'BEGIN {
    printf "runs: %d each, %d script lines\n", n, lines
    printf "the check alone:      median %7.1f ms\n", a / 1000
    printf "formsmith --compile:  median %7.1f ms\n", c / 1000
    printf "formsmith --check:    median %7.1f ms\n", k / 1000
    printf "check / compile: %.2f (goal <= 0.20)\n", a / c
}'
