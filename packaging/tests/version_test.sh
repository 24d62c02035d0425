#!/bin/bash
# One version everywhere in a build tree: VERSION's against calfmt --version,
# libcalfmt's file name, the modules' records (the release id "calfmt X.Y.Z"
# and the release text), the man page's title line, calfmt.__version__ and
# the R package's DESCRIPTION as r/stage.cmake writes it.
#   version_test.sh SOURCE_DIR BUILD_DIR CALFMT LIBCALFMT MODULE_DIR [PYTHON [CMAKE]]
# (the files and the module folder as the build names them)
set -euo pipefail
source_dir=$(cd "$1" && pwd) build=$(cd "$2" && pwd) calfmt=$3 libcalfmt=$4 modules=$5
python=${6:-} cmake=${7:-cmake}
version=$(head -n 1 "$source_dir/VERSION")
failed=0
check() {  # what, found
  if [ "$2" = "$version" ]; then echo "ok   $1: $2"; else echo "FAIL $1: '$2', VERSION says $version"; failed=1; fi
}

check "calfmt --version" "$("$calfmt" --version)"
check "libcalfmt file" "$(basename "$(readlink -f "$libcalfmt")" | sed 's/^libcalfmt\.so\.//')"
for module in calbasic calstmpw calstmpd; do
  check "$module release id" "$(grep -a -o 'calfmt [0-9][0-9.]*' "$modules/$module.so" | sort -u | sed 's/^calfmt //')"
  check "$module release text" "$(grep -a -o 'release [0-9][0-9.]*' "$modules/$module.so" | sort -u | sed 's/^release //')"
done
check "man page" "$(sed -n 's/^\.TH .*"calfmt \([^"]*\)".*/\1/p' "$build/calfmt.1")"
if [ -n "$python" ] && [ -d "$build/python/calfmt" ]; then
  check "calfmt.__version__" "$(cd / && PYTHONPATH="$build/python" "$python" -c 'import calfmt; print(calfmt.__version__)')"
fi
stage="$build/packaging/version-r"
"$cmake" -DACTION=stage "-DSOURCE_DIR=$source_dir" "-DWORK_DIR=$stage" -P "$source_dir/r/stage.cmake" > /dev/null
check "R package DESCRIPTION" "$(sed -n 's/^Version: //p' "$stage/calfmt/DESCRIPTION")"
exit $failed
