#!/usr/bin/env bash
# Prints the site's size, each file gzip-compressed (as a server sends it),
# and fails when the total is over the budget.
#   measure-site.sh SITE_DIR BUDGET_BYTES
set -euo pipefail
site=$1 budget=$2
total=0 threaded=0
while IFS= read -r -d '' file; do
    bytes=$(gzip -9 -c "$file" | wc -c)
    total=$((total + bytes))
    case "${file##*/}" in velmora-threads.*) threaded=$((threaded + bytes)) ;; esac
done < <(find "$site" -type f -print0)
raw=$(du -sb "$site" | cut -f1)
printf '%s\n' "$total" > "$site/../site-gzip-bytes.txt"
echo "site: $((raw / 1024)) KiB, $((total / 1024)) KiB gzip-compressed (budget $((budget / 1024)) KiB);" \
    "the threaded program $((threaded / 1024)) KiB of it, which a page that is not isolated never loads"
if [ "$total" -gt "$budget" ]; then
    echo "site is over its size budget" >&2
    exit 1
fi
