#!/usr/bin/env bash
# The layers point one way. Below the window (reader/, model/, session/, outputformat/, files/,
#   cardtests/, form/, cli/):
#   - no widget or GUI header, no Designer form header (ui_*.h), no header of ui/ or app/;
#   - folders include each other in one direction only (no circle), and only folders under
#     them in the order the README states (form -> files -> outputformat -> session -> model
#     -> reader, form -> cardtests -> session; cli above them all);
#   - a program built on that layer alone (CORE_PROGRAM) loads no Qt Gui or Qt Widgets.
# Usage: check-layers.sh QT_HEADERS_DIR CORE_PROGRAM...
set -euo pipefail
cd "$(dirname "$0")/.."
qt_headers=$1
shift
lower=(reader model session outputformat files cardtests form cli)
status=0
present=()
for folder in "${lower[@]}"; do
    [ -d "$folder" ] && present+=("$folder")
done

# 1. Includes of the window's world.
while IFS= read -r line; do
    file=${line%%:*}
    header=$(sed -E 's/^[^#]*#include[[:space:]]*[<"]([^>"]+)[>"].*/\1/' <<<"${line#*:}")
    case $header in
    ui_*.h | ui/* | app/* | QtWidgets/* | QtGui/*)
        echo "$file includes $header, which belongs to the window"; status=1; continue ;;
    esac
    if [[ $header == Q* && $header != */* ]]; then
        for module in QtWidgets QtGui QtOpenGL QtOpenGLWidgets QtPrintSupport; do
            if [ -e "$qt_headers/$module/$header" ]; then
                echo "$file includes <$header> of $module"; status=1
            fi
        done
    fi
done < <(grep -rn --include='*.h' --include='*.cpp' '^[[:space:]]*#include' "${present[@]}" |
    sed -E 's/^([^:]+):[0-9]+:/\1:/')

# 2. Folders include each other one way.
edges=$(for from in "${present[@]}"; do
    for to in "${present[@]}"; do
        [ "$from" = "$to" ] && continue
        if grep -rqs --include='*.h' --include='*.cpp' "#include \"$to/" "$from"; then
            echo "$from $to"
        fi
    done
done)
if [ -n "$edges" ] && ! tsort <<<"$edges" >/dev/null 2>&1; then
    echo "folders include each other in a circle:"; echo "$edges" | sed 's/ / -> /'
    status=1
fi
# The folders each folder may include: every folder under it in the stated order.
declare -A under=(
    [reader]=""
    [model]="reader"
    [session]="model reader"
    [outputformat]="session model reader"
    [cardtests]="session model reader"
    [files]="outputformat session model reader"
    [form]="files cardtests outputformat session model reader"
    [cli]="form files cardtests outputformat session model reader"
)
while read -r from to; do
    [ -n "$from" ] || continue
    if [[ " ${under[$from]} " != *" $to "* ]]; then
        echo "$from/ includes $to/, against the folders' order:"
        grep -rn --include='*.h' --include='*.cpp' "#include \"$to/" "$from" | sed 's/^/  /'
        status=1
    fi
done <<<"$edges"

# 3. What the lower layer builds into links Qt Core alone.
for program in "$@"; do
    if ldd "$program" | grep -Eq 'libQt6(Gui|Widgets|OpenGL)'; then
        echo "$program, built on the core library alone, loads a GUI library:"
        ldd "$program" | grep -E 'libQt6'
        status=1
    fi
done
[ $status -eq 0 ] && echo "layers: one way, ${#present[@]} folders below the window, no GUI header or library"
exit $status
