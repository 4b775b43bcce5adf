#!/usr/bin/env bash
# Builds the Debian package with CPack, has lintian check it against Debian's conventions, then
# checks its metadata and its file list with dpkg-deb, unpacks it into a scratch root and checks
# what a player would get: two programs that run, the manual page under both names, clean of
# formatter warnings, and the documents.
# Arguments: cpack, the build's CPackConfig.cmake, a scratch folder, the source folder, the version,
# and the flags the programs were built with: "debian" for those of dpkg-buildflags, as the
# package preset builds them, "own" for a build's own (a test build's).
set -uo pipefail
cpack=$1 config=$2 work=$3 source=$4 version=$5 flags=${6:-own}

if ! command -v dpkg-deb >/dev/null; then
    echo "dpkg-deb is missing, so there is no Debian package to check"
    exit 77
fi
if ! command -v lintian >/dev/null; then
    echo "FAIL: lintian is missing: the package cannot be checked against Debian's conventions" >&2
    exit 1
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

# Debian's conventions: not one tag, the pedantic and informational ones included. Programs built
# without the hardening flags of dpkg-buildflags cannot avoid the tags that say so; every other
# tag counts for them too. Lintian's remark on running as root is no tag.
unhardened=()
[ "$flags" = debian ] ||
    unhardened=(--suppress-tags hardening-no-bindnow,hardening-no-fortify-functions,hardening-no-relro)
findings=$(lintian --pedantic --display-info --fail-on error,warning,info,pedantic "${unhardened[@]}" "$deb" 2>&1)
status=$?
tags=$(grep -E '^[A-Z]: ' <<<"$findings")
[ "$status" -eq 0 ] && [ -z "$tags" ] || fail "lintian (exit status $status):"$'\n'"$findings"
# What Debian strips from its programs is gone from these too.
for program in askcards askcards-noquit; do
    dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "./usr/games/$program" >"$work/$program.elf"
    sections=$(objdump --section-headers "$work/$program.elf" | awk '{ print $2 }')
    grep -qxF .comment <<<"$sections" && fail "$program keeps its .comment section"
    grep -qxF .symtab <<<"$sections" && fail "$program is not stripped"
done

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
grep -Eq '^[^<>]+ <[^ <>@]+@[^ <>@]+>$' <<<"$(field Maintainer)" ||
    fail "the Maintainer '$(field Maintainer)' is not a name and a mail address"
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
grep -Eqi '^(a|an|the) ' <<<"$summary" && fail "the summary starts with an article: $summary"
[ -n "$long" ] && ! grep -qv '^ [^ ]' <<<"$long" && [ "$(head -n 1 <<<"$long")" != " $summary" ] ||
    fail "the long description is missing or malformed:"$'\n'"$description"

# File list: exactly these files, owned by root, nothing outside /usr.
contents=$(dpkg-deb --contents "$deb") || fail "dpkg-deb --contents cannot read the package"
files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$contents" | sort)
expected=$(sort <<'LIST'
./usr/games/askcards
./usr/games/askcards-noquit
./usr/share/doc/askcards/README.md
./usr/share/doc/askcards/changelog.gz
./usr/share/doc/askcards/copyright
./usr/share/doc/askcards/table.svg
./usr/share/man/man6/askcards-noquit.6.gz
./usr/share/man/man6/askcards.6.gz
LIST
)
[ "$files" = "$expected" ] || fail "the package holds"$'\n'"$files"$'\n'"instead of"$'\n'"$expected"
awk '$2 != "root/root" { exit 1 }' <<<"$contents" || fail "files not owned by root:"$'\n'"$contents"
grep -Eq '^-rwxr-xr-x .* \./usr/games/askcards$' <<<"$contents" || fail "askcards is not 0755"
grep -Eq '^-rwxr-xr-x .* \./usr/games/askcards-noquit$' <<<"$contents" ||
    fail "askcards-noquit is not 0755"

# Installed into a scratch root.
root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x cannot unpack the package"
for program in askcards askcards-noquit; do
    binary=$root/usr/games/$program
    [ -x "$binary" ] || fail "$program is not executable"
    # Its output a pipe, the game is told in lines. With no input the first question finds the end
    # of input, which ends the game at once.
    output=$(timeout 20 "$binary" --deal 1 </dev/null 2>&1)
    [ "$(head -n 1 <<<"$output")" = "Deal 1" ] || fail "$program did not say its deal: $output"
    [ "$(tail -n 1 <<<"$output")" = "What card would you like to ask for? Tie game!" ] ||
        fail "$program did not ask, then end with 'Tie game!': $output"
    output=$(timeout 20 "$binary" --version </dev/null 2>&1)
    [ "$(head -n 2 <<<"$output")" = "askcards $version"$'\n'"$(grep '^Copyright (c) ' "$source/LICENSE")" ] ||
        fail "$program --version does not give the version and then LICENSE's copyright: '$output'"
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
for text in 'askcards-noquit' 'What card would you like to ask for?' 'Tie game!' 'The deck is empty...' \
    ' OPTIONS ' '-d N, --deal N ' '-h, --help ' '-V, --version ' ' EXIT STATUS '; do
    grep -qF -- "$text" <<<"$page" || fail "the page does not mention '$text'"
done

doc=$root/usr/share/doc/askcards
# The README as in the sources, but for the pictures it shows, which stand beside it.
sed -E 's/(!\[[^]]*\]\()doc\//\1/g' "$source/README.md" | cmp -s "$doc/README.md" - ||
    fail "the installed README.md is not the source's with its pictures beside it"
pictures=$(grep -oE '!\[[^]]*\]\([^)]+\)' "$doc/README.md" | sed -E 's/.*\(([^)]+)\)/\1/')
[ -n "$pictures" ] || fail "the installed README.md shows no picture"
for picture in $pictures; do
    cmp -s "$doc/$picture" "$source/doc/$picture" ||
        fail "the picture $picture that the README shows is not installed beside it"
done
# The licence, word for word, in the copyright file's form: each line indented by one space, a
# blank line as a lone full stop.
licence=$(sed -n '/^Permission/,$ { s/^$/./; s/^/ /; p }' "$source/LICENSE")
holder=$(sed -n 's/^Copyright (c) //p' "$source/LICENSE")
grep -qxF "Copyright: $holder" "$doc/copyright" || fail "the copyright file does not name '$holder'"
[ "$(sed -n '/^License: Expat$/,$ p' "$doc/copyright" | tail -n +2)" = "$licence" ] ||
    fail "the copyright file does not carry the text of LICENSE under 'License: Expat'"
latest=$(zcat "$doc/changelog.gz" | head -n 1)
[[ "$latest" == "askcards ($version) "* ]] ||
    fail "the changelog's latest entry '$latest' is not for version $version"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "askcards_${version}_${arch}.deb: metadata, contents and installed files as expected"
