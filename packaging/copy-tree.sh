#!/bin/bash
# Copies the project's sources into a new folder: copy-tree.sh DEST
# In a git checkout, the files git knows of (tracked files still there, new
# ones not ignored: uncommitted work comes along); elsewhere every file but
# the build trees.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dest=${1:?usage: copy-tree.sh DEST}
rm -rf "$dest"
mkdir -p "$dest"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard) |
    while IFS= read -r -d '' file; do
      [ -f "$root/$file" ] && printf '%s\0' "$file"
    done | (cd "$root" && xargs -0 --no-run-if-empty cp --parents -P -t "$dest")
else
  tar -C "$root" --exclude='./build*' --exclude='./.git' -cf - . | tar -C "$dest" -xf -
fi
