#!/bin/sh
# Installs the Debian packages named on the command line that are not installed yet: as root
# through apt-get; as any other user it installs nothing, prints the line to run and fails, so
# that no build starts without them. Where there is no dpkg it names them and lets the build go
# on, which then leaves out the tests of whatever is missing.
# Usage: tools/need.sh PACKAGE...
set -eu

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "need.sh: no dpkg here; the Debian packages the tests use: $*" >&2
    exit 0
fi
missing=""
for p in "$@"; do
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" = installed ] ||
        missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages:$missing" >&2
    echo "Install them, then run this again:" >&2
    echo "    sudo apt-get install -y --no-install-recommends$missing" >&2
    exit 1
fi
echo "installing:$missing"
export DEBIAN_FRONTEND=noninteractive
apt-get update
# shellcheck disable=SC2086
apt-get install -y --no-install-recommends $missing
