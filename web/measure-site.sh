#!/usr/bin/env bash
# Prints the site's size, each file gzip-compressed (as a server sends it),
# and fails when the total is over the budget.
#   measure-site.sh SITE_DIR BUDGET_BYTES
set -euo pipefail
site=$1 budget=$2
total=0
while IFS= read -r -d '' file; do
    total=$((total + $(gzip -9 -c "$file" | wc -c)))
done < <(find "$site" -type f -print0)
raw=$(du -sb "$site" | cut -f1)
printf '%s\n' "$total" > "$site/../site-gzip-bytes.txt"
echo "site: $((raw / 1024)) KiB, $((total / 1024)) KiB gzip-compressed (budget $((budget / 1024)) KiB)"
if [ "$total" -gt "$budget" ]; then
    echo "site is over its size budget" >&2
    exit 1
fi
