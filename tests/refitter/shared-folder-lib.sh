# Sourced by the shared-folder script tests: a desk's shared program folder (owned by a
# group both users are in, 2775) used by two OS users with made-up ids under umask 002.
# Exits with 77 (skipped) where the machine cannot play two users: not root, or no setpriv.
if [[ $(id -u) != 0 ]] || ! command -v setpriv >/dev/null; then
  echo "skipped: playing two OS users needs root and setpriv"
  exit 77
fi

group=4300 user_a=4301 user_b=4302
# Both users must reach the folder: a private temporary folder (pam_tmpdir's
# /tmp/user/<uid>, a folder made by mktemp -d) is closed to them, so it goes under /tmp then.
work=$(mktemp -d)
chmod 755 "$work"
if ! setpriv --reuid="$user_a" --regid="$user_a" --clear-groups -- test -x "$work"; then
  rmdir "$work"
  work=$(mktemp -d -p /tmp)
  chmod 755 "$work"
fi
trap 'rm -rf "$work"' EXIT
desk=$work/desk
mkdir -m 2775 "$desk"
chown "root:$group" "$desk"
for user in "$user_a" "$user_b"; do
  mkdir -m 700 "$work/home-$user"
  chown "$user:$user" "$work/home-$user"
done

# Runs a command as one of the users: its own primary group, member of the desk's group.
# The command replaces the shell, so a command started in the background keeps its id.
as() {
  local user=$1
  shift
  HOME=$work/home-$user setpriv --reuid="$user" --regid="$user" --groups="$group" -- \
    bash -c 'umask 002; exec "$@"' as "$@"
}

fail() {
  echo "FAILED: $*" >&2
  echo "--- the folder:" >&2
  ls -la "$desk" "$desk/Log" >&2 || true
  echo "--- Log/Refitter.log:" >&2
  cat "$desk/Log/Refitter.log" >&2 || true
  exit 1
}

# Waits (at most about 60 s) until the condition holds. The condition names variables
# rather than holding their values: a path with a blank or a quote in it stays one word.
wait_for() {
  for _ in $(seq 1 600); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}

sha() { sha256sum "$1" | cut -d' ' -f1; }
size() { stat -c %s "$1"; }
