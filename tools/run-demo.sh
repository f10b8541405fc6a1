# Helpers of tools/run.sh (sourced by it and by its tests).

# The settings file on standard input, pointed at one run's test servers: the server
# line, the update server's domain, login and password, and the symbol-list host.
#   varenta_point_at_servers LINE DOMAIN LOGIN PASSWORD LISTHOST
varenta_point_at_servers() {
  local v=() value
  for value in "$@"; do v+=("$(varenta_sed_xml_text "$value")"); done
  sed -z -e "s#\(<SERVERS>\s*<content>\)[^<]*\(</content>\)#\1${v[0]}\2#" \
    -e "s#<DOMAIN>[^<]*</DOMAIN>#<DOMAIN>${v[1]}</DOMAIN>#" -e "s#<LOGIN>[^<]*</LOGIN>#<LOGIN>${v[2]}</LOGIN>#" \
    -e "s#<PASSWORD>[^<]*</PASSWORD>#<PASSWORD>${v[3]}</PASSWORD>#" \
    -e "s#<LISTHOST>[^<]*</LISTHOST>#<LISTHOST>${v[4]}</LISTHOST>#"
}

# A value as the text of an XML element, written as a replacement of the sed commands
# above: the XML's own characters as entities, then sed's (\, & and the # delimiter)
# behind a backslash.
varenta_sed_xml_text() {
  printf '%s' "$1" | sed -z -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/[\\&#]/\\&/g'
}

# The programs of one run, found by a token in their environment. The run's program,
# the updater it starts for an install and the program the updater or a roll back
# starts again all inherit the token, whatever their file names or paths are by then.

# The process ids carrying the token.
varenta_run_programs() {
  grep -lzx -- "VARENTA_RUN_TOKEN=$1" /proc/[0-9]*/environ 2>/dev/null | sed 's#^/proc/\([0-9]*\)/environ$#\1#'
  return 0
}

# Returns once no process carries the token on `settle` looks in a row (default 3); the
# command after them runs between two looks (default: sleep 1). A hand-over from one
# program to the next never ends the wait.
varenta_wait_for_run() {
  local token=$1 settle=${2:-3} quiet=0
  shift $(($# >= 2 ? 2 : $#))
  local pause=("$@")
  [[ ${#pause[@]} -gt 0 ]] || pause=(sleep 1)
  while ((quiet < settle)); do
    if [[ -n "$(varenta_run_programs "$token")" ]]; then
      quiet=0
    else
      quiet=$((quiet + 1))
    fi
    ((quiet >= settle)) || "${pause[@]}"
  done
}
