#!/usr/bin/env bash
# Writes the site's service worker from its template: every other file of the site with its
# SHA-256, and a build id made of them.
#   write-service-worker.sh TEMPLATE SITE_FOLDER
set -euo pipefail
template=$1
site=$2
files=""
for path in "$site"/*; do
  name=$(basename "$path")
  [ "$name" = service-worker.js ] && continue
  files+="'$name': '$(sha256sum <"$path" | cut -c1-64)', "
done
build_id=$(printf '%s' "$files" | sha256sum | cut -c1-16)
sed -e "s/@BUILD_ID@/$build_id/" -e "s/@SITE_FILES@/{ ${files%, } }/" "$template" >"$site/service-worker.js"
