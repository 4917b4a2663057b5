# Shared by the start-up benchmarks: the benchmark project, a compiled form,
# timing of one run and the median of a list of times. Sourced, not run.

# Writes the benchmark project to $1: four pages, 100 scripts of ten lines
# and 256 components cycling through the nine kinds (at the places the
# plain Qt program of bench/runtime puts its widgets).
write_bench_project() {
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
    } >"$1"
}

# Writes the compiled form $3 from template $1 and project $2: the template,
# the project text, its length (4 bytes, little endian) and "EOF". Written
# here rather than by the designer, so an older template can be measured.
compile_form() {
    local template=$1 project=$2 form=$3 length
    length=$(stat -c %s "$project")
    {
        cat "$template" "$project"
        printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((length & 255)) $((length >> 8 & 255)) \
            $((length >> 16 & 255)) $((length >> 24 & 255)))"
        printf 'EOF'
    } >"$form"
    chmod +x "$form"
}

# Microseconds of one run of the given command, its output discarded.
time_run() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
