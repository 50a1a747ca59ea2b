#!/usr/bin/env bash
# The browser tests of the web build: installs playwright-core (no browser
# download; Debian's chromium is driven) into build-web/test-node from the
# lockfile here, then runs them with node's test runner against
# build-web/site and the native release build in build/.
set -euo pipefail
cd "$(dirname "$0")/../.."
modules=build-web/test-node
if ! cmp -s tests/web/package-lock.json "$modules/package-lock.json" 2>/dev/null; then
    mkdir -p "$modules"
    cp tests/web/package.json tests/web/package-lock.json "$modules/"
    (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error)
fi
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
NODE_PATH="$PWD/$modules/node_modules" VELMORA_SITE=build-web/site VELMORA_BINARY=build/src/velmora \
    VELMORA_DATA_ROOT=build/data exec node --test --test-concurrency=1 tests/web/
