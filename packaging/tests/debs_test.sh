#!/bin/bash
# Builds the Debian packages (build-debs.sh) into WORK and checks them
# without installing anything: each package's version, dependencies and
# files; then all of them unpacked into one folder (dpkg -x), calfmt, the
# Python package and the R package run from there, from another folder,
# finding their own modules and ICU plugin; no file holding the path of the
# tree they were built in; lintian's errors, when lintian is there.
#   debs_test.sh SOURCE_DIR WORK [JOBS]    (JOBS: CALFMT_JOBS, else every core)
set -euo pipefail
source_dir=$1 work=$2 jobs=${3:-${CALFMT_JOBS:-$(nproc)}}
version=$(head -n 1 "$source_dir/VERSION")
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
failed=0
fail() { echo "FAIL $*"; failed=1; }
ok() { echo "ok   $*"; }

"$source_dir/packaging/build-debs.sh" "$work" "$jobs" > "$work.log" 2>&1 || {
  tail -n 60 "$work.log"; echo "FAIL build-debs.sh (whole log: $work.log)"; exit 1; }

deb() { ls "$work/$1"_*.deb; }
field() { dpkg-deb -f "$(deb "$1")" "$2"; }
# package, the files it must hold (paths as dpkg-deb -c shows them, less "./")
expect_files() {
  local package=$1; shift
  local listing
  listing=$(dpkg-deb -c "$(deb "$package")" | awk '{print $6}' | sed 's|^\./||')
  for file in "$@"; do
    if grep -qx -- "$file" <<<"$listing"; then ok "$package holds $file"; else fail "$package lacks $file"; fi
  done
}
# package, a pattern its Depends must match
expect_depends() {
  local depends
  depends=$(field "$1" Depends)
  if grep -qE -- "$2" <<<"$depends"; then ok "$1 depends on $2"; else fail "$1: Depends '$depends' lacks $2"; fi
}

for package in calfmt libcalfmt1 libcalfmt-dev python3-calfmt r-other-calfmt; do
  if [ -z "$(deb "$package" 2>/dev/null)" ]; then fail "no package $package"; continue; fi
  [ "$(field "$package" Version)" = "$version" ] && ok "$package version $version" ||
    fail "$package version $(field "$package" Version), VERSION says $version"
done
[ $failed = 0 ] || exit 1

lib=usr/lib/$multiarch
expect_files calfmt usr/bin/calfmt "$lib/calfmt/calbasic.so" "$lib/calfmt/calstmpw.so" "$lib/calfmt/calstmpd.so" \
  "$lib/calfmt/formats.json" usr/libexec/calfmt/calfmt-icu.so usr/share/man/man1/calfmt.1.gz
expect_files libcalfmt1 "$lib/libcalfmt.so.1" "$lib/libcalfmt.so.$version"
expect_files libcalfmt-dev usr/include/calfmt/libcalfmt.h usr/include/calfmt/calfmt.h usr/include/calfmt/formats.h \
  "$lib/libcalfmt.so" "$lib/libcalfmt.a" "$lib/pkgconfig/libcalfmt.pc" "$lib/pkgconfig/calfmt.pc" \
  "$lib/cmake/calfmt/calfmtConfig.cmake" "$lib/cmake/calfmt/calfmtConfigVersion.cmake"
expect_files python3-calfmt usr/lib/python3/dist-packages/calfmt/__init__.py \
  usr/lib/python3/dist-packages/calfmt/_version.py \
  "usr/lib/python3/dist-packages/calfmt/_calfmt.$(/usr/bin/python3 -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX")[1:])')"
r_library=usr/lib/R/site-library/calfmt
expect_files r-other-calfmt "$r_library/DESCRIPTION" "$r_library/NAMESPACE" "$r_library/libs/calfmt.so" \
  "$r_library/help/calfmt.rdb"

# The tool's libraries (the ICU plugin's ICU too), the library's modules,
# the Python package's library, interpreter and numpy ABI.
expect_depends calfmt 'libc6'
expect_depends calfmt 'libicu[0-9]+'
expect_depends calfmt 'libstdc\+\+6'
expect_depends libcalfmt1 "calfmt \(= $version\)"
expect_depends libcalfmt-dev "libcalfmt1 \(= $version\)"
expect_depends python3-calfmt "libcalfmt1 \(= $version\)"
expect_depends python3-calfmt 'python3 \(<< 3\.[0-9]+\)'
expect_depends python3-calfmt 'python3-numpy'
expect_depends r-other-calfmt "libcalfmt1 \(= $version\)"
expect_depends r-other-calfmt 'r-base-core \(>= [0-9]'
expect_depends r-other-calfmt 'r-api-[0-9]'

# Unpacked together, run from / with nothing set; the libraries and the R
# package from the unpacked tree.
root="$work/root"
rm -rf "$root"
for file in "$work"/*.deb; do dpkg -x "$file" "$root"; done
run() { (cd / && env -u CALFMT_MODULES -u CALFMT_ICU_PLUGIN -u CALFMT_MODULE_DIR "$@"); }
expect_output() {  # what, expected text, command...
  local what=$1 expected=$2; shift 2
  local output
  if output=$(run "$@" 2>&1) && grep -qF -- "$expected" <<<"$output"; then ok "$what: $output"
  else fail "$what: '$output', expected '$expected'"; fi
}
expect_output "calfmt --version" "$version" "$root/usr/bin/calfmt" --version
expect_output "calfmt -f 3" "07/03/2024" "$root/usr/bin/calfmt" -f 3 2024-03-07
expect_output "calfmt with the ICU plugin" "Donnerstag" "$root/usr/bin/calfmt" --locale de_DE -f DTWKDATX 2024-09-26T10:00:00
python_check='
import sys, calfmt
root = sys.argv[1]
assert calfmt.__file__.startswith(root + "/"), calfmt.__file__
with open("/proc/self/maps") as maps:
    libraries = {line.split()[-1] for line in maps if "libcalfmt.so" in line}
assert libraries and all(path.startswith(root + "/") for path in libraries), libraries
print(calfmt.__version__, calfmt.format(["2024-03-07"], "DTWKDATX")[0].strip(),
      calfmt.format(["2024-09-26"], "weekday_date", locale="de_DE")[0].strip())
'
expect_output "python3-calfmt" "$version Thursday, 7 March 2024" \
  env "LD_LIBRARY_PATH=$root/$lib" "PYTHONPATH=$root/usr/lib/python3/dist-packages" PYTHONDONTWRITEBYTECODE=1 \
  /usr/bin/python3 -c "$python_check" "$root"
expect_output "python3-calfmt with the ICU plugin" "Donnerstag" \
  env "LD_LIBRARY_PATH=$root/$lib" "PYTHONPATH=$root/usr/lib/python3/dist-packages" PYTHONDONTWRITEBYTECODE=1 \
  /usr/bin/python3 -c "$python_check" "$root"
r_check='
library(calfmt)
found <- getLoadedDLLs()[["calfmt"]][["path"]]
libraries <- grep("libcalfmt[.]so", readLines("/proc/self/maps"), value = TRUE)
stopifnot(startsWith(found, paste0(commandArgs(TRUE)[1], "/")),
          length(libraries) > 0, all(startsWith(sub(".* /", "/", libraries), commandArgs(TRUE)[1])))
cat(as.character(packageVersion("calfmt")), cf_format(as.Date("2024-03-07"), "DTWKDATX", trim = TRUE),
    cf_format(as.Date("2024-09-26"), "weekday_date", locale = "de_DE", trim = TRUE), "\n")
'
expect_output "r-other-calfmt" "$version Thursday, 7 March 2024 Donnerstag" \
  env "LD_LIBRARY_PATH=$root/$lib" "R_LIBS=$root/usr/lib/R/site-library" R_LIBS_USER=/nonexistent \
  Rscript --vanilla -e "$r_check" "$root"
for pc in calfmt libcalfmt; do
  grep -qx "Version: $version" "$root/$lib/pkgconfig/$pc.pc" && ok "$pc.pc version $version" || fail "$pc.pc version"
done
zcat "$root/usr/share/man/man1/calfmt.1.gz" | grep -q "^\.TH .*\"calfmt $version\"" && ok "man page version $version" ||
  fail "man page version"

if held=$(grep -rlF -- "$work/calfmt-$version" "$root"); then fail "files holding the build path: $held"
else ok "no file holds the build path"; fi

if command -v lintian >/dev/null; then
  if lintian --fail-on error "$work"/*.changes > "$work/lintian.txt" 2>&1; then ok "lintian: no errors"
  else fail "lintian:"; cat "$work/lintian.txt"; fi
  sed 's/^/     /' "$work/lintian.txt"
else
  echo "skip lintian: not installed (apt-get install lintian)"
fi
exit $failed
