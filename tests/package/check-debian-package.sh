#!/usr/bin/env bash
# Builds the Debian package with CPack, then checks its metadata and its file list with dpkg-deb,
# unpacks it into a scratch root and checks what a player would get: two programs that run, the
# manual page under both names, clean of formatter warnings, and the documents.
# Arguments: cpack, the build's CPackConfig.cmake, a scratch folder, the source folder, the version.
set -uo pipefail
cpack=$1 config=$2 work=$3 source=$4 version=$5

if ! command -v dpkg-deb >/dev/null; then
    echo "dpkg-deb is missing, so there is no Debian package to check"
    exit 77
fi

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work"
if ! "$cpack" --config "$config" -G DEB -B "$work" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack could not build the package" >&2
    exit 1
fi

arch=$(dpkg --print-architecture)
deb=$work/askcards_${version}_${arch}.deb
if [ ! -f "$deb" ]; then
    ls -l "$work" >&2
    echo "FAIL: no $(basename "$deb") was made" >&2
    exit 1
fi

# Metadata.
info=$(dpkg-deb --info "$deb") || fail "dpkg-deb --info cannot read the package"
field() { sed -n "s/^ $1: //p" <<<"$info"; }
expect_field() {
    local value
    value=$(field "$1")
    [ "$value" = "$2" ] || fail "$1 is '$value', expected '$2'"
}
expect_field Package askcards
expect_field Version "$version"
expect_field Architecture "$arch"
expect_field Section games
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
depended=$(sed 's/ ([^)]*)//g; s/, */\n/g' <<<"$depends")
for library in libc6 libstdc++6; do
    grep -qxF "$library" <<<"$depended" || fail "Depends '$depends' does not name $library"
done
# The summary, then the long description: lines of one leading space, not repeating the summary.
description=$(dpkg-deb --field "$deb" Description)
summary=$(head -n 1 <<<"$description")
long=$(tail -n +2 <<<"$description")
[ -n "$summary" ] || fail "no summary in the Description"
[ -n "$long" ] && ! grep -qv '^ [^ ]' <<<"$long" && [ "$(head -n 1 <<<"$long")" != " $summary" ] ||
    fail "the long description is missing or malformed:"$'\n'"$description"

# File list: exactly these files, owned by root, nothing outside /usr.
contents=$(dpkg-deb --contents "$deb") || fail "dpkg-deb --contents cannot read the package"
files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$contents" | sort)
expected=$(sort <<'LIST'
./usr/bin/askcards
./usr/bin/askcards-noquit
./usr/share/doc/askcards/LICENSE
./usr/share/doc/askcards/README.md
./usr/share/man/man6/askcards-noquit.6.gz
./usr/share/man/man6/askcards.6.gz
LIST
)
[ "$files" = "$expected" ] || fail "the package holds"$'\n'"$files"$'\n'"instead of"$'\n'"$expected"
awk '$2 != "root/root" { exit 1 }' <<<"$contents" || fail "files not owned by root:"$'\n'"$contents"
grep -Eq '^-rwxr-xr-x .* \./usr/bin/askcards$' <<<"$contents" || fail "askcards is not 0755"
grep -Eq '^-rwxr-xr-x .* \./usr/bin/askcards-noquit$' <<<"$contents" || fail "askcards-noquit is not 0755"

# Installed into a scratch root.
root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x cannot unpack the package"
for program in askcards askcards-noquit; do
    binary=$root/usr/bin/$program
    [ -x "$binary" ] || fail "$program is not executable"
    # With no input the first question finds the end of input, which ends the game at once.
    output=$(timeout 20 "$binary" </dev/null 2>&1)
    grep -q 'What card would you like to ask for?' <<<"$output" || fail "$program did not ask"
    grep -q 'Tie game!' <<<"$output" || fail "$program did not end with 'Tie game!': $output"
done

man6=$root/usr/share/man/man6
[ "$(readlink "$man6/askcards-noquit.6.gz")" = askcards.6.gz ] ||
    fail "askcards-noquit.6.gz does not point at askcards.6.gz"
for locale in C C.UTF-8; do
    for page in askcards askcards-noquit; do
        warnings=$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$man6/$page.6.gz" 2>&1 >"$work/$page.txt")
        [ -z "$warnings" ] || fail "man --warnings on $page.6 in $locale:"$'\n'"$warnings"
    done
    cmp -s "$work/askcards.txt" "$work/askcards-noquit.txt" ||
        fail "askcards-noquit.6 does not show the askcards page"
done
warnings=$(zcat "$man6/askcards.6.gz" | groff -man -ww -z -Tutf8 2>&1)
[ -z "$warnings" ] || fail "groff -ww on askcards.6:"$'\n'"$warnings"
page=$(tr -s ' \n' ' ' <"$work/askcards.txt")
grep -q "This page describes version $version\." <<<"$page" || fail "the page does not give the version"
for text in 'askcards-noquit' 'What card would you like to ask for?' 'Tie game!' 'The deck is empty...'; do
    grep -qF "$text" <<<"$page" || fail "the page does not mention '$text'"
done

for document in README.md LICENSE; do
    cmp -s "$root/usr/share/doc/askcards/$document" "$source/$document" ||
        fail "the installed $document differs from the source"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "askcards_${version}_${arch}.deb: metadata, contents and installed files as expected"
