#!/usr/bin/env bash
# Builds the Debian package from build/, checks it with Debian's own tools,
# installs it, uses the installed programs as a merchant and a customer would,
# and removes it again, checking that nothing of it is left behind.
# Needs root (or sudo) for apt-get; run after scripts/build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

passed=0
failed=0
check() {  # check NAME COMMAND...: runs the command, counts and reports it
  local name="$1"
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok: $name"
  else
    failed=$((failed + 1))
    echo "FAILED: $name"
  fi
}

rm -f build/formsmith_*.deb
(cd build && cpack -G DEB >/dev/null)
deb="$(ls "$root"/build/formsmith_*.deb)"
echo "package: $deb ($(stat -c %s "$deb") bytes)"

check "lintian reports no error" lintian --fail-on error --allow-root "$deb"
check "desktop entries are valid" desktop-file-validate packaging/formsmith.desktop packaging/fsdecrypt.desktop
check "AppStream metadata is valid" appstreamcli validate --no-net packaging/com.larkmoor.Formsmith.metainfo.xml
man_renders() {
  local page="$1" warnings
  warnings="$(MANWIDTH=80 man -l --warnings "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || { echo "$warnings"; return 1; }
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "EXAMPLE"
}
for page in packaging/man/*.1; do
  check "man page $(basename "$page") renders without warnings" man_renders "$page"
done

$sudo apt-get install -y -qq "$deb" >/dev/null
listed="$(dpkg -L formsmith)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -p "$work/form" "$work/run"
compile_with_installed_template() {
  (cd "$work" && /usr/bin/formsmith --compile "$root/tests/data/package/batch.fss" "$work/form/batch.exe")
}
check "formsmith on the PATH compiles with the installed template" compile_with_installed_template
check "the compiled form is under 1.5 MB" test "$(stat -c %s "$work/form/batch.exe")" -lt 1572864
run_compiled_form() {
  (cd "$work/run" && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run" timeout 60 "$work/form/batch.exe") &&
    [ "$(cat "$work/form/result.txt")" = $'7.5\r\nOrder total\r' ]
}
check "the compiled form runs its start script offscreen" run_compiled_form
decrypt_with_installed_fsd() {
  (cd "$work" && fsd "$root/examples/order.txt" "$work/plain.txt" "$root/examples/merchant-1536.fsk" >/dev/null) &&
    grep -q -- "-----Start Decrypt-----" "$work/plain.txt" &&
    ! grep -q "^[0-9A-F]\{64,\}" "$work/plain.txt"
}
check "fsd on the PATH decrypts the example order" decrypt_with_installed_fsd
designer_starts_on_a_project() {
  # The window program is found in the private folder; still running after a
  # few seconds means it opened the project without an error box ending it.
  local status=0
  (cd "$work" && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run" FORMSMITH_INSTANCE_KEY=package \
    timeout 5 /usr/bin/formsmith "$root/examples/order-form.fss") || status=$?
  [ "$status" -eq 124 ]
}
check "the installed designer starts on a project" designer_starts_on_a_project
project_type_opens_in_the_designer() {
  grep -q "^application/x-formsmith-project=.*formsmith.desktop" /usr/share/applications/mimeinfo.cache
}
check "project files are registered for the designer" project_type_opens_in_the_designer
check "the help pages are installed" test -f /usr/lib/formsmith/help/index.html

$sudo apt-get remove --purge -y -qq formsmith >/dev/null
nothing_left() {
  local left=0
  while IFS= read -r path; do
    [ -f "$path" ] || [ -L "$path" ] || continue
    echo "left behind: $path"
    left=1
  done <<<"$listed"
  [ "$left" -eq 0 ] && [ ! -e /usr/lib/formsmith ]
}
check "removing the package leaves nothing behind" nothing_left

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
