#!/usr/bin/env bash
# Installs a built tree twice, under a prefix given at install time and staged under DESTDIR,
# and checks that the program, its data and the udev rule land inside that folder and nowhere
# else. Usage: check_install.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: check_install.sh BUILD_DIR}
tmp=$(mktemp -d)
problems=0
fail() {
  echo "FAIL: $*"
  problems=$((problems + 1))
}

configured_prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
[[ -n $configured_prefix ]] || {
  echo "no CMAKE_INSTALL_PREFIX in $build/CMakeCache.txt"
  exit 1
}
# A destination fixed at configure time would put the rule here whatever the install was told.
# One that is there already may be a real installation: it is left alone, and the manifest
# checks below still see any install that writes to it.
stray="$configured_prefix/lib/udev/rules.d/70-korvalen.rules"
stray_existed=no
[[ -e $stray ]] && stray_existed=yes
# Folders a wrong install would make there, to be removed again.
new_dirs=()
for d in "$configured_prefix/lib/udev" "$configured_prefix/lib/udev/rules.d"; do
  [[ -e $d ]] || new_dirs=("$d" "${new_dirs[@]}")
done
cleanup() {
  rm -rf "$tmp"
  if [[ $stray_existed == no && -e $stray ]]; then rm -f "$stray"; fi
  for d in "${new_dirs[@]}"; do rmdir "$d" 2>/dev/null || true; done
}
trap cleanup EXIT

# The files of the last install, as the manifest lists them (without DESTDIR).
manifest() {
  local line
  while IFS= read -r line || [[ -n $line ]]; do
    [[ -n $line ]] && printf '%s\n' "$line"
  done <"$build/install_manifest.txt"
}

# Every file of the last install lies under `root` and is there in `stage`.
check_manifest() {
  local root=$1 stage=$2 label=$3 count=0 line
  while IFS= read -r line; do
    count=$((count + 1))
    [[ $line == "$root"/* ]] || fail "$label: installed outside $root: $line"
    [[ -e $stage$line ]] || fail "$label: listed but missing: $stage$line"
  done < <(manifest)
  ((count > 0)) || fail "$label: empty install manifest"
}

check_tree() {
  local root=$1 label=$2
  [[ -x $root/bin/korvalen ]] || fail "$label: no executable bin/korvalen"
  [[ -f $root/lib/udev/rules.d/70-korvalen.rules ]] || fail "$label: no lib/udev/rules.d rule"
  [[ -f $root/share/korvalen/skin/res.xml ]] || fail "$label: no share/korvalen/skin/res.xml"
  [[ -d $root/share/korvalen/DefaultData ]] || fail "$label: no share/korvalen/DefaultData"
  cmp -s "$root/lib/udev/rules.d/70-korvalen.rules" \
    "$(dirname "$0")/../../resources/udev/70-korvalen.rules" || fail "$label: rule differs"
}

prefix="$tmp/p"
cmake --install "$build" --prefix "$prefix" >"$tmp/prefix.log"
check_tree "$prefix" "--prefix"
check_manifest "$prefix" "" "--prefix"

# What a staged install must not touch: the same files under the configured prefix, where they
# do not exist yet.
absent=()
while IFS= read -r line; do
  target="$configured_prefix${line#"$prefix"}"
  [[ -e $target ]] || absent+=("$target")
done < <(manifest)

stage="$tmp/d"
DESTDIR="$stage" cmake --install "$build" >"$tmp/destdir.log"
check_tree "$stage$configured_prefix" "DESTDIR"
check_manifest "$configured_prefix" "$stage" "DESTDIR"

for target in "${absent[@]}"; do
  if [[ -e $target ]]; then
    fail "the install wrote $target outside the prefix and DESTDIR"
    rm -f "$target"
  fi
done
if [[ $stray_existed == no && -e $stray ]]; then
  fail "the install wrote $stray"
fi

if ((problems)); then
  echo "$problems problem(s)"
  exit 1
fi
echo "install layout ok"
