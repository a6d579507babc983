#!/usr/bin/env bash
# The documents a user meets: the manual pages render without a warning,
# the desktop entry and AppStream metainfo validate, and quibrel-cli's bash
# completion offers its commands, options and choices in a real bash (zsh's
# is checked for syntax where zsh is installed).
# Usage: docs_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
fail() { echo "docs_test: $*" >&2; exit 1; }

programs=(quibrel quibrel-cli quibrel-player)
for page in "${programs[@]}"; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$source_dir/docs/man/$page.1" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page.1: $warnings"
  # Each page's SEE ALSO leads to the other two programs.
  see_also=$(sed -n '/^\.SH SEE ALSO/,/^\.SH/p' "$source_dir/docs/man/$page.1")
  for other in "${programs[@]}"; do
    [ "$other" = "$page" ] && continue
    grep -q "^\.BR ${other//-/\\\\-} (1)" <<<"$see_also" || fail "$page.1: SEE ALSO lacks $other(1)"
  done
done
metainfo=$source_dir/desktop/data/org.quibrel.Quibrel.metainfo.xml
desktop-file-validate "$source_dir/desktop/data/quibrel.desktop"
appstreamcli validate --no-net "$metainfo" >/dev/null
for program in "${programs[@]}"; do
  grep -q "<binary>$program</binary>" "$metainfo" || fail "the metainfo does not provide $program"
done
# A menu tells the classic program from the player: each entry has its own
# name, generic name and comment.
for key in Name GenericName Comment; do
  classic=$(grep "^$key=" "$source_dir/desktop/data/quibrel.desktop")
  player=$(grep "^$key=" "$source_dir/player_desktop/data/quibrel-player.desktop")
  [ -n "$classic" ] && [ -n "$player" ] && [ "$classic" != "$player" ] ||
    fail "the desktop entries share their $key (\"$classic\", \"$player\")"
done

completion=/usr/share/bash-completion/bash_completion
if [ -f "$completion" ]; then
  bash -c '
    set -u
    source "$1" && source "$2"
    offered() {
      COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
      COMPREPLY=()
      _quibrel_cli quibrel-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
      echo "${COMPREPLY[*]}"
    }
    check() { local want=$1; shift; local got; got=$(offered "$@")
      [ "$got" = "$want" ] || { echo "completing \"$*\": offered \"$got\", wanted \"$want\"" >&2; exit 1; }; }
    check "export" quibrel-cli ex
    check "square sinus scie" quibrel-cli export --waveform s
    check "8 16" quibrel-cli render --bits ""
    check "--volume-curve" quibrel-cli render --vol
    check "logarithm logarithm2" quibrel-cli render --seconds 3 --volume-curve lo
    check "play" quibrel-cli pl
    check "--recursive --repeat" quibrel-cli play --re
  ' completion-test "$completion" "$source_dir/docs/completion/quibrel-cli.bash" ||
    fail "bash completion"
else
  echo "docs_test: bash-completion not installed; completion not tried"
fi
if command -v zsh >/dev/null; then
  zsh -n "$source_dir/docs/completion/_quibrel-cli" || fail "_quibrel-cli is not valid zsh"
fi
echo "docs_test: ok"
