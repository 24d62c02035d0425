#!/bin/bash
# pip as a Python user runs it, offline, on a copy of the tree: a fresh
# virtual environment over Debian's python3 (--system-site-packages, for
# numpy and pandas), `pip install --no-build-isolation .`, then from another
# folder: import calfmt (its library and modules from inside the package),
# __version__, the ICU plugin, the package's tests, `pip show`, `pip wheel`
# and what the wheel holds, and `pip uninstall`.
#   pip_test.sh SOURCE_DIR WORK [JOBS]    (JOBS: CALFMT_JOBS, else every core)
set -euo pipefail
source_dir=$1 work=$2
export CMAKE_BUILD_PARALLEL_LEVEL=${3:-${CALFMT_JOBS:-$(nproc)}}
export PIP_NO_INDEX=1 PIP_NO_CACHE_DIR=1 PIP_DISABLE_PIP_VERSION_CHECK=1 PYTHONDONTWRITEBYTECODE=1
unset CALFMT_MODULES CALFMT_ICU_PLUGIN CALFMT_MODULE_DIR PYTHONPATH
version=$(head -n 1 "$source_dir/VERSION")
failed=0
fail() { echo "FAIL $*"; failed=1; }
ok() { echo "ok   $*"; }

rm -rf "$work"
mkdir -p "$work"
"$source_dir/packaging/copy-tree.sh" "$work/src"
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
python=$work/venv/bin/python3

(cd "$work/src" && "$python" -m pip install --no-build-isolation .) > "$work/install.log" 2>&1 || {
  tail -n 60 "$work/install.log"; echo "FAIL pip install (whole log: $work/install.log)"; exit 1; }
ok "pip install --no-build-isolation ."
site=$("$python" -c 'import sysconfig; print(sysconfig.get_path("platlib"))')

check='
import sys, calfmt
site = sys.argv[1]
assert calfmt.__file__.startswith(site + "/calfmt/"), calfmt.__file__
with open("/proc/self/maps") as maps:
    libraries = {line.split()[-1] for line in maps if "libcalfmt.so" in line}
assert libraries == {site + "/calfmt/libcalfmt.so.1"}, libraries
print(calfmt.__version__, calfmt.format(["2024-03-07"], "DTWKDATX")[0].strip(),
      calfmt.format(["2024-09-26"], "weekday_date", locale="de_DE")[0].strip())
'
if output=$(cd / && "$python" -c "$check" "$site" 2>&1) && grep -q "^$version Thursday, 7 March 2024 .*Donnerstag" <<<"$output"
then ok "import calfmt from /: $output"; else fail "import calfmt from /: $output"; fi

if held=$(grep -rlF -- "$work/src" "$site/calfmt"); then fail "files holding the build path: $held"
else ok "no installed file holds the build path"; fi

if (cd / && "$python" -m pytest -q -p no:cacheprovider -m "not cluster" "$work/src/python/tests") > "$work/pytest.log" 2>&1
then ok "the package's tests: $(tail -n 1 "$work/pytest.log")"; else tail -n 30 "$work/pytest.log"; fail "the package's tests"; fi

show=$("$python" -m pip show calfmt)
grep -qx "Version: $version" <<<"$show" && grep -qx "Location: $site" <<<"$show" && ok "pip show: version $version in $site" ||
  fail "pip show: $show"

(cd "$work/src" && "$python" -m pip wheel --no-build-isolation --no-deps -w "$work/wheels" .) > "$work/wheel.log" 2>&1 ||
  { tail -n 30 "$work/wheel.log"; fail "pip wheel"; }
wheel=$(ls "$work"/wheels/calfmt-"$version"-*.whl 2>/dev/null || true)
if [ -n "$wheel" ]; then
  ok "pip wheel: $(basename "$wheel")"
  listing=$("$python" -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$wheel")
  for file in calfmt/__init__.py calfmt/_version.py calfmt/libcalfmt.so.1 calfmt/calfmt/calbasic.so \
      calfmt/calfmt/calstmpw.so calfmt/calfmt/calstmpd.so calfmt/calfmt/formats.json calfmt/calfmt/calfmt-icu.so; do
    grep -qx -- "$file" <<<"$listing" && ok "the wheel holds $file" || fail "the wheel lacks $file"
  done
  grep -qx 'calfmt/_calfmt\..*\.so' <<<"$listing" && ok "the wheel holds the extension" || fail "the wheel lacks the extension"
else
  fail "pip wheel left no calfmt-$version wheel in $work/wheels"
fi

"$python" -m pip uninstall -y calfmt > "$work/uninstall.log" 2>&1 || fail "pip uninstall: $(cat "$work/uninstall.log")"
if [ -e "$site/calfmt" ]; then fail "pip uninstall left $(find "$site/calfmt" | head -5)"
elif (cd / && "$python" -c 'import calfmt' 2>/dev/null); then fail "calfmt still imports after pip uninstall"
else ok "pip uninstall removed the package"; fi
exit $failed
