#!/bin/sh
# Stands in for node running the type check: says it is ready, then never answers.
echo '{"ready":true,"version":"test"}'
exec sleep 60
