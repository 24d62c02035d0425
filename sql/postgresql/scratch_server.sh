#!/bin/bash
# A PostgreSQL server of its own in a folder, with the calfmt extension of a
# build tree, for the tests and the benchmarks (and for trying it by hand).
#
#   scratch_server.sh start DIR EXTENSION_DIR [PG_CONFIG]
#   scratch_server.sh preload DIR on|off [PG_CONFIG]
#   scratch_server.sh stop DIR [PG_CONFIG]
#
# start: DIR must be an empty folder. EXTENSION_DIR holds calfmt.so,
# calfmt.control and calfmt--*.sql (build/sql/postgresql). Prints the
# environment a client needs (PGHOST, PGPORT, PGUSER, PGDATABASE).
# preload: restarts the server with calfmt in shared_preload_libraries (on)
# or without (off, as it starts): preloaded, the postmaster opens the
# formatter once and every backend and parallel worker starts with it.
# stop: stops the server and removes DIR.
#
# The server listens on a Unix socket in DIR/socket only (no TCP port) and
# runs as the calling user, or, for root, as the "postgres" user Debian's
# package creates (else "nobody"): initdb refuses root. It finds its
# extensions in its share folder, which PostgreSQL 15 takes from where its
# own binary lies, relative to the folders pg_config names. So the binary is
# copied into DIR/install, in the same place relative to share/ and lib/ as
# the installed one, and those two folders are mirrored with links to the
# installed files plus the build's calfmt files: CREATE EXTENSION calfmt then
# works as it does in an install. CALFMT_MODULES and CALFMT_ICU_PLUGIN, when
# set, reach the server's environment.
set -euo pipefail

usage() { echo "usage: $0 start DIR EXTENSION_DIR [PG_CONFIG] | preload DIR on|off [PG_CONFIG] | stop DIR [PG_CONFIG]" >&2; exit 2; }
[ $# -ge 2 ] || usage

server_user() {
  if [ "$(id -u)" != 0 ]; then id -un
  elif getent passwd postgres >/dev/null; then echo postgres
  else echo nobody; fi
}

as_server_user() {
  local user; user=$(server_user)
  if [ "$user" = "$(id -un)" ]; then "$@"; else runuser -u "$user" -- "$@"; fi
}

# The longest folder that holds all the given paths.
common_folder() {
  local prefix=$1 path
  for path in "$@"; do
    while [ "${path#"$prefix"/}" = "$path" ] && [ "$path" != "$prefix" ]; do prefix=$(dirname "$prefix"); done
  done
  echo "$prefix"
}

# DIR/install/<path below the common folder>: a folder of links to the installed one's files.
mirror() {
  local from=$1 to=$2 entry
  mkdir -p "$to"
  for entry in "$from"/*; do ln -s "$entry" "$to/$(basename "$entry")"; done
}

# The server's user cannot read the build (root's checkout in root's home,
# say): the server gets copies in DIR/calfmt of the extension, the
# libcalfmt.so.1 it links, the modules ($CALFMT_MODULES, else lib/calfmt
# beside libcalfmt, as a build and an install lay them out) and the ICU
# plugin ($CALFMT_ICU_PLUGIN, else libexec/calfmt/calfmt-icu.so), and an
# environment that names them; the dynamic loader takes libcalfmt from
# LD_LIBRARY_PATH before the extension's run path.
give_copies() {
  local dir=$1 extension_dir=$2 lib=$3 share=$4 libcalfmt own="$1/calfmt"
  libcalfmt=$(ldd "$extension_dir/calfmt.so" | awk '$1 == "libcalfmt.so.1" { print $3 }')
  [ -f "$libcalfmt" ] || { echo "$0: $extension_dir/calfmt.so finds no libcalfmt.so.1" >&2; exit 1; }
  local modules=${CALFMT_MODULES:-$(dirname "$libcalfmt")/calfmt}
  local plugin=${CALFMT_ICU_PLUGIN:-$(dirname "$libcalfmt")/../libexec/calfmt/calfmt-icu.so}
  [ -f "$modules/calbasic.so" ] || { echo "$0: no calbasic.so in $modules (set CALFMT_MODULES)" >&2; exit 1; }
  mkdir -p "$own/modules"
  cp "$extension_dir/calfmt.so" "$lib/calfmt.so"
  cp "$extension_dir"/calfmt.control "$extension_dir"/calfmt--*.sql "$share/extension/"
  cp -L "$libcalfmt" "$own/libcalfmt.so.1"
  cp "$modules"/cal*.so "$own/modules/"
  {
    echo "CALFMT_MODULES=$own/modules"
    echo "LD_LIBRARY_PATH=$own"
    if [ -f "$plugin" ]; then cp "$plugin" "$own/calfmt-icu.so"; echo "CALFMT_ICU_PLUGIN=$own/calfmt-icu.so"; fi
  } >"$dir/environment"
  chmod -R go+rX "$own"
}

start() {
  local dir=$1 extension_dir=$2 pg_config=${3:-pg_config}
  [ -d "$dir" ] && [ -z "$(ls -A "$dir")" ] || { echo "$0: $dir is not an empty folder" >&2; exit 1; }
  for file in calfmt.so calfmt.control; do
    [ -f "$extension_dir/$file" ] || { echo "$0: no $file in $extension_dir" >&2; exit 1; }
  done
  local bindir sharedir pkglibdir common install
  bindir=$("$pg_config" --bindir); sharedir=$("$pg_config" --sharedir); pkglibdir=$("$pg_config" --pkglibdir)
  common=$(common_folder "$bindir" "$sharedir" "$pkglibdir")
  install="$dir/install"

  mkdir -p "$install${bindir#"$common"}"
  cp "$bindir/postgres" "$install${bindir#"$common"}/postgres"
  local share="$install${sharedir#"$common"}" lib="$install${pkglibdir#"$common"}"
  mkdir -p "$share"
  for entry in "$sharedir"/*; do
    [ "$(basename "$entry")" = extension ] || ln -s "$entry" "$share/$(basename "$entry")"
  done
  mirror "$sharedir/extension" "$share/extension"
  mirror "$pkglibdir" "$lib"

  local user; user=$(server_user)
  chmod 755 "$dir"
  : >"$dir/environment"
  for name in CALFMT_MODULES CALFMT_ICU_PLUGIN; do
    [ -z "${!name:-}" ] || echo "$name=${!name}" >>"$dir/environment"
  done
  if as_server_user test -r "$extension_dir/calfmt.so"; then
    ln -sf "$(realpath "$extension_dir/calfmt.so")" "$lib/calfmt.so"
    for file in "$extension_dir"/calfmt.control "$extension_dir"/calfmt--*.sql; do
      ln -sf "$(realpath "$file")" "$share/extension/$(basename "$file")"
    done
  else
    give_copies "$dir" "$extension_dir" "$lib" "$share"
  fi
  mkdir -p "$dir/socket"
  [ "$user" = "$(id -un)" ] || chown "$user" "$dir" "$dir/socket"

  as_server_user "$bindir/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C -N >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  cat >>"$dir/data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$dir/socket'
port = 5432
fsync = off
synchronous_commit = off
full_page_writes = off
max_worker_processes = 16
max_parallel_workers = 8
shared_buffers = 256MB
CONF
  # What a restart needs: the copied binary (the environment is in DIR/environment).
  echo "$install${bindir#"$common"}/postgres" >"$dir/postgres-path"
  launch "$dir" "$pg_config"
  echo "PGHOST=$dir/socket"
  echo "PGPORT=5432"
  echo "PGUSER=postgres"
  echo "PGDATABASE=postgres"
}

# Starts the server of DIR as start set it up.
launch() {
  local dir=$1 pg_config=$2 environment=()
  mapfile -t environment <"$dir/environment"
  as_server_user env "${environment[@]}" "$("$pg_config" --bindir)/pg_ctl" -D "$dir/data" -p "$(cat "$dir/postgres-path")" \
    -l "$dir/server.log" -w -t 60 start >/dev/null ||
    { cat "$dir/server.log" >&2; exit 1; }
}

preload() {
  local dir=$1 setting=$2 pg_config=${3:-pg_config} libraries
  case $setting in on) libraries=calfmt ;; off) libraries= ;; *) usage ;; esac
  as_server_user "$("$pg_config" --bindir)/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
  # The last line of a setting wins.
  echo "shared_preload_libraries = '$libraries'" >>"$dir/data/postgresql.conf"
  launch "$dir" "$pg_config"
}

stop() {
  local dir=$1 pg_config=${2:-pg_config}
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_server_user "$("$pg_config" --bindir)/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 ||
      echo "$0: the server in $dir did not stop" >&2
  fi
  rm -rf "$dir"
}

case $1 in
  start) [ $# -ge 3 ] || usage; start "$2" "$3" "${4:-pg_config}" ;;
  preload) [ $# -ge 3 ] || usage; preload "$2" "$3" "${4:-pg_config}" ;;
  stop) stop "$2" "${3:-pg_config}" ;;
  *) usage ;;
esac
