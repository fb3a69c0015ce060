#!/bin/sh
# Stands in for node running the type check: says it is ready, then answers every draft with no
# diagnostics.
echo '{"ready":true,"version":"test"}'
while read -r line; do
  id=$(printf '%s\n' "$line" | sed 's/.*"id":"\([0-9]*\)".*/\1/')
  printf '{"id":"%s","diagnostics":[]}\n' "$id"
done
