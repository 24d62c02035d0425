#!/bin/bash
# Builds the Debian packages of this tree: build-debs.sh OUT [JOBS]
#
# OUT/calfmt-VERSION is a copy of the sources (copy-tree.sh), with
# packaging/debian as its debian/ folder and a changelog written from VERSION;
# dpkg-buildpackage then leaves the .deb files, .buildinfo and .changes in OUT.
# The changelog's date is SOURCE_DATE_EPOCH, else the last commit's time, and
# the modules' build time with it. Its maintainer is DEB_MAINTAINER, else git's
# user.name and user.email.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: build-debs.sh OUT [JOBS]}
jobs=${2:-4}
version=$(head -n 1 "$root/VERSION")

for tool in dpkg-buildpackage dh; do
  if ! command -v "$tool" >/dev/null; then
    echo "build-debs.sh: $tool is missing: apt-get install dpkg-dev debhelper dh-python" >&2
    exit 1
  fi
done

mkdir -p "$out"
out=$(cd "$out" && pwd)
source="$out/calfmt-$version"
rm -f "$out"/*.deb "$out"/*.changes "$out"/*.buildinfo
"$root/packaging/copy-tree.sh" "$source"

epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}
maintainer=${DEB_MAINTAINER:-"$(git -C "$root" config user.name 2>/dev/null || echo calfmt developers) <$(git -C "$root" config user.email 2>/dev/null || echo "calfmt@localhost")>"}

rm -rf "$source/debian"
cp -r "$root/packaging/debian" "$source/debian"
sed -i "s|@MAINTAINER@|$maintainer|" "$source/debian/control"
cat > "$source/debian/changelog" <<EOF
calfmt ($version) unstable; urgency=medium

  * calfmt $version (CHANGELOG.md holds what changed).

 -- $maintainer  $(LC_ALL=C date -u -R -d "@$epoch")
EOF

cd "$source"
SOURCE_DATE_EPOCH=$epoch dpkg-buildpackage -b -us -uc -j"$jobs"
ls -1 "$out"/*.deb
