#!/bin/sh
# Installs silently (/S) into the Wine prefix, checks what is there, uninstalls silently and
# checks that nothing is left: no file, no folder, no Start menu entry, no registry key.
#   installer-test.sh EMULATOR INSTALLER VERSION
wine=$1 installer=$2 SKALMO_VERSION=$3
: "${WINEPREFIX:?the test prefix}"
programs="$WINEPREFIX/drive_c/Program Files/Skalmo"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Skalmo.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Skalmo'
snapshot() { (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path ./users -prune -o -print | sort); }
fail() { echo "FAIL: $*"; exit 1; }

# The Start menu entry stays in the prefix: Wine's menu builder would copy it into the host's
# home as a desktop entry, a menu file and icons.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"
home_traces() {
    find "$HOME/.local/share/applications" "$HOME/.config/menus" "$HOME/.local/share/icons" \
        "$HOME/.local/share/desktop-directories" -newer "$stamp" -print 2>/dev/null
}
stamp=$(mktemp)
trap 'rm -f "$stamp"' EXIT

before=$(snapshot)
"$wine" "$installer" /S || fail "installer exit status $?"
for f in skalmo.exe LICENSE.txt uninstall.exe; do [ -f "$programs/$f" ] || fail "no $f in Program Files\\Skalmo"; done
[ -f "$menu" ] || fail "no Start menu entry"
"$wine" reg query "$key" /v UninstallString >/dev/null 2>&1 || fail "no uninstall key"
[ -z "$(home_traces)" ] || fail "the installer wrote into the host's home: $(home_traces)"
# The size "Apps" shows: what the folder holds, in KiB (each file rounded up at most).
size=$("$wine" reg query "$key" /v EstimatedSize 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_DWORD[[:space:]]*//p')
[ -n "$size" ] || fail "no EstimatedSize in the uninstall key"
bytes=$(cat "$programs"/* | wc -c)
files=$(ls "$programs" | wc -l)
size=$((size))
[ "$size" -ge $((bytes / 1024)) ] && [ "$size" -le $((bytes / 1024 + files)) ] ||
    fail "EstimatedSize $size KiB for $bytes bytes in $files files"
echo "EstimatedSize $size KiB for $bytes bytes in $files files"
version=$("$wine" reg query "$key" /v DisplayVersion 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ[[:space:]]*//p')
[ "$version" = "$SKALMO_VERSION" ] || fail "DisplayVersion '$version', wanted '$SKALMO_VERSION'"

"$wine" "$programs/uninstall.exe" /S || fail "uninstaller exit status $?"
# The uninstaller runs from a copy of itself and returns at once: wait for it to finish, bounded
# only against a hang.
i=0
while [ -e "$programs" ] && [ $i -lt 600 ]; do sleep 0.2; i=$((i + 1)); done
[ -e "$programs" ] && fail "Program Files\\Skalmo is still there"
[ -e "$menu" ] && fail "the Start menu entry is still there"
"$wine" reg query "$key" >/dev/null 2>&1 && fail "the uninstall key is still there"
after=$(snapshot)
[ "$before" = "$after" ] || { echo "$before" > before.txt; echo "$after" > after.txt; diff before.txt after.txt; fail "files left behind"; }
echo "installed and removed without a trace"
