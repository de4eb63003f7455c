#!/usr/bin/env bash
# Each provider stands on the emulation alone: no source, header or build
# file of one provider names another provider's folder. Shared pieces (the
# embedded resources, the dialog face) live in providers/emulation or cmake/.
#
#   tests/providers_apart.sh SOURCE_DIR
set -euo pipefail
cd "$1"
providers=(qt web null)
found=0
for own in "${providers[@]}"; do
  for other in "${providers[@]}"; do
    [ "$own" = "$other" ] && continue
    if grep -rnI --include='*.cpp' --include='*.h' --include='*.js' --include='*.py' \
         --include='*.cmake' --include='CMakeLists.txt' --include='*.in' \
         "providers/$other/" "providers/$own"; then
      echo "providers/$own reaches into providers/$other (above)"
      found=1
    fi
  done
done
[ "$found" -eq 0 ] && echo "providers apart: ${providers[*]}"
exit "$found"
