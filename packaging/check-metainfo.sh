#!/bin/sh
# Validates the AppStream metadata; warnings fail. The project has no homepage to name, which
# AppStream 1.0 (Debian 13) warns about and 0.16 (Debian 12) does not know to ask for.
#   check-metainfo.sh APPSTREAMCLI METAINFO
cli="$1"
file="$2"
out=$("$cli" validate --no-net --override=url-homepage-missing=info "$file" 2>&1)
status=$?
case "$out" in
*"is not recognized"*) exec "$cli" validate --no-net "$file" ;;
esac
printf '%s\n' "$out"
exit $status
