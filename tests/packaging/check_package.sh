#!/usr/bin/env bash
# Installs the build into a scratch prefix and builds the Debian package from it, then checks
# that both hold the program, its desktop entry, icons, AppStream data, manual pages and
# copyright, that the package depends on nothing but Debian's Qt 6 packages and the C and C++
# run-time they rest on, recommends Qt's Wayland plugin and translations, and that lintian finds no error and no warning in it, nor the program
# less hardened than the build type promises.
#   check_package.sh BUILD_DIR fortify|nofortify
# nofortify: the build type has no checked functions (a Debug build), which lintian may miss.
set -euo pipefail
case ${2-} in
fortify | nofortify) fortify=$2 ;;
*)
    echo "usage: $0 BUILD_DIR fortify|nofortify" >&2
    exit 2
    ;;
esac
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

expected=(
    bin/listes
    share/applications/org.example.listes.desktop
    share/metainfo/org.example.listes.metainfo.xml
    share/icons/hicolor/16x16/apps/listes.png
    share/icons/hicolor/24x24/apps/listes.png
    share/icons/hicolor/32x32/apps/listes.png
    share/icons/hicolor/48x48/apps/listes.png
    share/icons/hicolor/scalable/apps/listes.svg
    share/man/man1/listes.1.gz
    share/man/fr/man1/listes.1.gz
    share/doc/listes/copyright
    share/doc/listes/changelog.gz
)

# cmake --install
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for path in "${expected[@]}"; do
    [ -f "$scratch/prefix/$path" ] || fail "cmake --install did not put $path"
done
[ -x "$scratch/prefix/bin/listes" ] || fail "bin/listes is not executable"
for size in 16 24 32 48; do
    icon=$scratch/prefix/share/icons/hicolor/${size}x$size/apps/listes.png
    file "$icon" | grep -q "PNG image data, $size x $size," ||
        fail "the icon of ${size}x$size is not $size x $size: $(file -b "$icon")"
done
# The AppStream data as a software centre reads it, with the desktop entry it launches.
appstreamcli validate-tree --no-net "$scratch/prefix" >"$scratch/appstream.log" 2>&1 ||
    { cat "$scratch/appstream.log" >&2; fail "appstreamcli validate-tree on the installed files"; }
# man finds both pages where they were installed, the French one for a French reader.
for language in C fr; do
    MANPATH="$scratch/prefix/share/man" LC_ALL=C.UTF-8 MANWIDTH=80 man -L $language -P cat listes \
        >"$scratch/man.$language" 2>&1 || { cat "$scratch/man.$language" >&2; fail "man -L $language listes"; }
done
grep -q '^NAME' "$scratch/man.C" || fail "man -L C listes did not show the English page"
grep -q '^NOM' "$scratch/man.fr" || fail "man -L fr listes did not show the French page"

# cpack -G DEB
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/deb" >cpack.log 2>&1) ||
    { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
shopt -s nullglob
debs=("$scratch"/deb/listes_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one listes_*.deb, found ${#debs[@]}"
deb=${debs[0]}

contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
for path in "${expected[@]}"; do
    grep -qx "./usr/$path" <<<"$contents" || fail "the package lacks /usr/$path"
done

[ "$(dpkg-deb --field "$deb" Package)" = listes ] || fail "the package is not named listes"
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for needed in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins; do
    grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "the package does not depend on $needed"
done
# What a desktop of today needs beyond an X display: Qt's Wayland plugin, and the toolkit's own
# words in the user's language.
recommends=$(dpkg-deb --field "$deb" Recommends)
echo "Recommends: $recommends"
for wanted in qt6-wayland qt6-translations-l10n; do
    grep -qE "(^|, )$wanted( |,|$)" <<<"$recommends" || fail "the package does not recommend $wanted"
done
while read -r name; do
    case $name in
    libqt6* | qt6-* | libc6 | libgcc-s1 | libstdc++6) ;;
    *) fail "unexpected dependency: $name" ;;
    esac
done < <(tr ',|' '\n\n' <<<"$depends" | awk 'NF {print $1}')

# The check runs as root in CI: --allow-root only silences lintian's remark about it. Its
# hardening tags are only informational, so they are looked for among the rest.
lintian_options=(--fail-on error,warning --display-info)
[ "$(id -u)" -ne 0 ] || lintian_options+=(--allow-root)
if ! report=$(lintian "${lintian_options[@]}" "$deb" 2>&1); then
    echo "$report" >&2
    fail "lintian found errors or warnings"
fi
[ -z "$report" ] || echo "$report"
hardening=$(grep -o ' hardening-[a-z-]*' <<<"$report" || true)
if [ "$fortify" = nofortify ]; then
    hardening=$(grep -v ' hardening-no-fortify-functions$' <<<"$hardening" || true)
fi
[ -z "$hardening" ] || fail "lintian finds the program less hardened than Debian's own:$hardening"

echo "$(basename "$deb"): everything in place, hardened, and lintian finds no error and no warning"
