#!/bin/sh
# Lints the tree's scripts: shellcheck over every tracked shell script (a .sh file, or a file
# whose first line starts it with sh, bash or dash) and pyflakes over every tracked Python file
# (a .py file, or one started with python), and node --check (the syntax) and eslint (the rules
# of .eslintrc.json) over every tracked JavaScript file. All must be clean.
# Usage: tools/lint.sh     (needs the Debian packages shellcheck, pyflakes3, nodejs and eslint)
set -eu
cd "$(dirname "$0")/.."

shell=""
python=""
js=""
for f in $(git ls-files); do
    [ -f "$f" ] || continue
    first=$(head -n 1 "$f" 2>/dev/null | tr -d '\0') || first=""
    case "$f" in
    *.sh) shell="$shell $f" ;;
    *.py) python="$python $f" ;;
    *.js) js="$js $f" ;;
    *)
        case "$first" in
        '#!'*[/\ ]sh | '#!'*[/\ ]sh\ * | '#!'*[/\ ]bash | '#!'*[/\ ]bash\ * | '#!'*[/\ ]dash | '#!'*[/\ ]dash\ *)
            shell="$shell $f"
            ;;
        '#!'*python*) python="$python $f" ;;
        esac
        ;;
    esac
done

status=0
echo "shellcheck:$shell"
# shellcheck disable=SC2086 # one word per tracked file; the tree's file names hold no blanks
shellcheck $shell || status=1
echo "pyflakes3:$python"
# shellcheck disable=SC2086 # as above
pyflakes3 $python || status=1
echo "node --check:$js"
for f in $js; do
    node --check "$f" || status=1
done
echo "eslint:$js"
# Debian's eslint finds its modules in Debian's Node.js folder, which a Node.js from elsewhere
# does not search by itself; the unix format needs no colour module.
# shellcheck disable=SC2086 # as above
NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} eslint --no-color -f unix $js || status=1
exit $status
