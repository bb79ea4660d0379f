#!/usr/bin/env bash
# Usage: package_install.sh BUILD SOURCE APPSTREAM_ID VERSION; runs inside an X
# server (tests/x_server.sh) with private HOME and XDG folders. Installs the
# built program into a scratch prefix with `cmake --install --strip` and checks
# the installed tree against installed_files.txt, the desktop entry's file id
# against the one the program writes for the user, and both files with the
# desktop validators. Then builds the Debian package from the same build
# folder with cpack and the release settings, checks its metadata (dpkg-deb),
# that it holds the installed tree under /usr and its changelog, and that
# lintian finds nothing but the font files' names. Finally, with the prefix on
# XDG_DATA_DIRS as a package puts it, GIO lists the installed entry for
# text/x-nfo and text/plain before and after the program's first start, which
# writes an entry of the user's with the same id that hides nothing of it
# and drops out once the program is removed.
set -u
build=$1
source=$2
appstream_id=$3
version=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-package.XXXXXX")
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "package: $*"
  exit 1
}
# Every file and link below a folder, one relative path a line, sorted.
tree() { (cd "$1" && find . -mindepth 1 ! -type d -printf '%P\n' | LC_ALL=C sort); }

expected=$(sed "s/APPSTREAM_ID/$appstream_id/" "$here/installed_files.txt" | LC_ALL=C sort)

# ---- cmake --install ----
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" --strip >"$work/install.log" 2>&1 \
  || { cat "$work/install.log"; fail "cmake --install failed"; }
got=$(tree "$prefix")
[ "$got" = "$expected" ] || fail "the installed files are not the expected ones (< expected, > installed):
$(diff <(printf '%s\n' "$expected") <(printf '%s\n' "$got"))"
[ "$(readlink "$prefix/bin/orvane")" = "../lib/orvane/orvane" ] \
  || fail "bin/orvane is not the relative link ../lib/orvane/orvane"
[ -x "$prefix/lib/orvane/orvane" ] || fail "lib/orvane/orvane is not executable"
for font in fdata.nf tfdata.nf; do
  cmp -s "$prefix/lib/orvane/$font" "$source/resources/fonts/$font" || fail "$font differs from its source"
done
echo "package: cmake --install laid out $(printf '%s\n' "$got" | wc -l) files as expected"

# ---- desktop entry and metainfo ----
# The program writes a desktop entry of its own for the user (file
# associations); both must carry the same file id, or menus list it twice.
shell_id=$(sed -n 's/^const char kEntryId\[\] = "\(.*\)";$/\1/p' "$source/src/shell/desktop_integration.cpp")
[ -n "$shell_id" ] || fail "no desktop entry id found in src/shell/desktop_integration.cpp"
entry=$prefix/share/applications/$shell_id
[ -f "$entry" ] || fail "no installed desktop entry named $shell_id"
out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate failed: $out"
[ -z "$out" ] || fail "desktop-file-validate complains: $out"
grep -qx 'Icon=orvane' "$entry" || fail "the desktop entry does not name the installed icon"
grep -qx 'Exec=orvane %f' "$entry" || fail "the desktop entry does not start the installed link"
metainfo=$prefix/share/metainfo/$appstream_id.metainfo.xml
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate failed: $out"
grep -q "<launchable type=\"desktop-id\">$shell_id</launchable>" "$metainfo" \
  || fail "the metainfo does not launch $shell_id"
# The tree as a software centre reads it: metainfo, entry and icons together.
out=$(appstreamcli validate-tree --no-net "$prefix" 2>&1) || fail "appstreamcli validate-tree failed: $out"
echo "package: the desktop entry $shell_id and the metainfo pass both validators"

# ---- the Debian package ----
# The release settings as the README gives them; cpack takes them as the
# configure step would.
email=bugs@orvane.example
homepage=https://orvane.example/
cpack -G DEB -B "$work/deb" --config "$build/CPackConfig.cmake" \
  -D CPACK_ORVANE_SUPPORT_EMAIL="$email" -D CPACK_ORVANE_HOMEPAGE_URL="$homepage" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
debs=("$work"/deb/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
dpkg-deb -I "$deb" >"$work/info" || fail "dpkg-deb -I cannot read $(basename "$deb")"
field() { sed -n "s/^ $1: //p" "$work/info"; }
[ "$(field Package)" = orvane ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = editors ] || fail "Section: $(field Section)"
[ "$(field Maintainer)" = "The Orvane developers <$email>" ] || fail "Maintainer: $(field Maintainer)"
[ "$(field Homepage)" = "$homepage" ] || fail "Homepage: $(field Homepage)"
grep -q '^ Description: viewer and editor for NFO, DIZ and text files$' "$work/info" \
  || fail "no Description summary"
depends=$(field Depends)
# The Qt libraries come from dpkg-shlibdeps; the platform plugins are named by hand.
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 qt6-qpa-plugins; do
  printf '%s\n' "$depends" | tr ',' '\n' | sed 's/ *(.*//; s/^ *//' | grep -qx "$package" \
    || fail "Depends lacks $package: $depends"
done
# Every package it depends on exists under that name: here, where the program
# runs, each is installed.
for package in $(printf '%s\n' "$depends" | tr ',|' '\n\n' | sed 's/ *(.*//; s/^ *//; s/:.*//'); do
  dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q 'install ok installed' \
    || fail "Depends names $package, which is not installed here"
done
dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
# The Debian changelog, which names the maintainer, is the package's own.
changelog=usr/share/doc/orvane/changelog.gz
[ "$(tree "$work/root")" = "$( (printf '%s\n' "$expected" | sed 's|^|usr/|'; echo "$changelog") | LC_ALL=C sort)" ] \
  || fail "the package's files are not the installed tree under /usr: $(tree "$work/root")"
mv "$work/root/$changelog" "$work/changelog.gz"
diff -r --no-dereference "$prefix" "$work/root/usr" >/dev/null \
  || fail "the package's files differ from the installed ones"
zcat "$work/changelog.gz" | head -n 1 | grep -q "^orvane ($version) " || fail "the changelog is not for $version"
zcat "$work/changelog.gz" | grep -q "^ -- The Orvane developers <$email>  " || fail "the changelog names no maintainer"
echo "package: $(basename "$deb"): Depends: $depends"

# lintian, as Debian would check it. The font files keep the names the
# program looks for (fdata.nf, tfdata.nf), whatever their contents.
command -v lintian >/dev/null || fail "lintian is missing: scripts/setup installs it"
lintian --allow-root "$deb" >"$work/lintian" 2>&1
complaints=$(grep -E '^[EW]: ' "$work/lintian" | grep -vE '^W: orvane: truetype-font-wrong-filename \[usr/lib/orvane/t?fdata\.nf\]$')
[ -z "$complaints" ] || fail "lintian complains: $complaints"
grep -qE '^E: ' "$work/lintian" && fail "lintian reports errors: $(cat "$work/lintian")"
echo "package: lintian reports no error and no warning but the font names"

# ---- the installed program on the desktop ----
# The prefix is where a package's files go, its bin/ on the PATH (the
# installed entry starts "orvane"), and a package trigger updates the
# applications cache there.
export XDG_DATA_DIRS="$prefix/share:/usr/share" XDG_CONFIG_DIRS=/etc/xdg PATH="$prefix/bin:$PATH"
unset XDG_CURRENT_DESKTOP
update-desktop-database "$prefix/share/applications" || fail "update-desktop-database failed"
installed=$prefix/share/applications/$shell_id
user_entry=${XDG_DATA_HOME:?}/applications/$shell_id
# GIO lists the entry for a type; $1 says when.
listed() {
  for type in text/x-nfo text/plain; do
    gio mime "$type" 2>&1 | grep -q "^[[:space:]]*$shell_id\$" \
      || fail "$1, gio mime $type does not list $shell_id: $(gio mime "$type" 2>&1)"
  done
}
listed "before the first start"

# Through the link in bin/: the program finds its folder behind it.
"$prefix/bin/orvane" &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Orvane$' | head -n 1)
[ -n "$window" ] || fail "the installed program showed no window titled 'Orvane'"
xprop -id "$window" WM_CLASS | grep -q '"orvane"' \
  || fail "the window's class is not orvane: $(xprop -id "$window" WM_CLASS)"
xdotool windowfocus --sync "$window" || fail "could not focus the window"
xdotool key --window "$window" ctrl+q
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the installed program did not exit after Ctrl+Q"
wait "$pid" || fail "the installed program ended with status $?"
pid=
echo "package: the installed program started, mapped its window and exited cleanly"

# Its first start wrote the user's entry, which now hides the installed one.
[ -f "$user_entry" ] || fail "the first start wrote no entry of the user's"
listed "after the first start"
value() { sed -n "s/^$2=//p" "$1" | head -n 1; }
[ "$(value "$user_entry" Icon)" = orvane ] || fail "the user's entry names the icon $(value "$user_entry" Icon)"
[ -f "$prefix/share/icons/hicolor/48x48/apps/orvane.png" ] || fail "no installed icon for the name orvane"
[ "$(value "$user_entry" Exec)" = "$prefix/lib/orvane/orvane %f" ] \
  || fail "the user's entry starts $(value "$user_entry" Exec)"
# Every key of the installed entry, translations included, means the same
# in the user's, but for those that name the program and its icon.
while IFS= read -r line; do
  case "$line" in ''|'#'*|'['*) continue ;; esac
  key=${line%%=*}
  case "$key" in Exec|TryExec|Icon) continue ;; esac
  if [ "$key" = MimeType ]; then
    for type in $(printf '%s' "${line#*=}" | tr ';' ' '); do
      value "$user_entry" MimeType | tr ';' '\n' | grep -qx "$type" \
        || fail "the user's entry does not list $type"
    done
    continue
  fi
  grep -qxF "$line" "$user_entry" || fail "the user's entry lacks '$line'"
done <"$installed"
out=$(desktop-file-validate "$user_entry" 2>&1) || fail "desktop-file-validate fails the user's entry: $out"
echo "package: gio mime lists $shell_id for text/x-nfo and text/plain before and after the first start"

# Once the package is gone, the entry the user kept offers nothing.
rm -rf "$prefix"
update-desktop-database "$XDG_DATA_HOME/applications" 2>/dev/null
for type in text/x-nfo text/plain; do
  gio mime "$type" 2>&1 | grep -q "^[[:space:]]*$shell_id\$" \
    && fail "with the program removed, gio mime $type still lists $shell_id"
done
echo "package: with the program removed, the user's entry is listed no more"
