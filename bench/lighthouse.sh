#!/bin/sh
# Lighthouse's mobile performance audit of the web page as a plain static server gives it
# (python3 -m http.server: no compression, no cache headers), run three times on the web build's
# page folder; prints each run's score and metrics and the median score. Lighthouse is the
# devDependency pinned in package.json (npm ci first) and drives Debian's chromium. Not a test:
# its figures depend on the machine and its load.
# Usage: bench/lighthouse.sh [PAGEDIR]   (default build-web/page; the web preset builds it)
set -eu
cd "$(dirname "$0")/.."
page="${1:-build-web/page}"
runs=3
lighthouse="node_modules/.bin/lighthouse"
[ -x "$lighthouse" ] || { echo "no $lighthouse: run npm ci --no-audit --no-fund first" >&2; exit 1; }
[ -f "$page/index.html" ] || { echo "no page in $page: build the web preset first" >&2; exit 1; }

out=$(mktemp -d)
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server --bind 127.0.0.1 --directory "$page" "$port" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$out"' EXIT
sleep 1

i=1
while [ "$i" -le "$runs" ]; do
    "$lighthouse" "http://127.0.0.1:$port/index.html" --only-categories=performance \
        --chrome-path=/usr/bin/chromium --chrome-flags="--headless=new --no-sandbox" \
        --output=json --output-path="$out/run$i.json" --quiet
    i=$((i + 1))
done

# shellcheck disable=SC2016 # the script is JavaScript, its ${...} its own
node -e '
const fs = require("fs");
const runs = process.argv.slice(1).map((f) => JSON.parse(fs.readFileSync(f, "utf8")));
const ms = (a) => (a.numericValue / 1000).toFixed(2) + " s";
const scores = [];
runs.forEach((r, i) => {
  const a = r.audits;
  const score = Math.round(r.categories.performance.score * 100);
  scores.push(score);
  console.log(`run ${i + 1}: score ${score}; FCP ${ms(a["first-contentful-paint"])}, ` +
              `LCP ${ms(a["largest-contentful-paint"])}, TBT ${a["total-blocking-time"].numericValue.toFixed(0)} ms, ` +
              `CLS ${a["cumulative-layout-shift"].numericValue.toFixed(3)}, SI ${ms(a["speed-index"])}`);
});
scores.sort((x, y) => x - y);
console.log(`median score: ${scores[Math.floor(scores.length / 2)]}`);
' "$out"/run*.json
