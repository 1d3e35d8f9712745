#!/usr/bin/env bash
# The form of a text shipped in the Windows or DOS zip, for a reader on an
# 80-column console or screen: CR LF at every line end, printable ASCII
# only (the same in every code page, 437 included), at most 79 columns,
# no word broken across lines with a hyphen, and no word that means
# something only on POSIX systems.
#   zip_text_form_test.sh [--sources] FILE...   (or sourced: check_zip_text FILE)
declare -F pass >/dev/null || source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"

# Words and names a Windows or DOS user has no use for.
posix_only='\bTZ(DIR)?\b|/etc/|/usr/|/dev/|zoneinfo|\bSIG[A-Z]{2,}|signal|nohup|Ctrl-Z|tzset|stty|POSIX|\bcron|systemd|set -e|\$\?|\bman hourgate|terminal|\bfg\b|\bLC_[A-Z]+|\bLANG\b|\bTERM\b|\b(ba|da)?sh\b|[a-z]\([1-8]\)'

check_zip_text() {
  local file=$1 name
  name=$(basename "$file")
  [ -s "$file" ] || { fail "$name is empty"; return; }
  local lf crlf
  lf=$(tr -cd '\n' <"$file" | wc -c)
  crlf=$(grep -c $'\r$' "$file")
  [ "$lf" -gt 0 ] && [ "$lf" = "$crlf" ] && [ "$(tail -c 2 "$file" | od -An -c | tr -d ' ')" = '\r\n' ] &&
    pass || fail "$name: $crlf CR LF of $lf line ends, or no line end at the end"
  local bad
  bad=$(LC_ALL=C grep -n '[^ -~'$'\r'']' "$file" | head -n 3)
  [ -z "$bad" ] && pass || fail "$name holds bytes outside printable ASCII: $bad"
  bad=$(tr -d '\r' <"$file" | awk 'length($0) > 79 { print NR ": " length($0) " columns" }' | head -n 3)
  [ -z "$bad" ] && pass || fail "$name has lines over 79 columns: $bad"
  bad=$(tr -d '\r' <"$file" | grep -n '[A-Za-z]-$' | head -n 3)
  [ -z "$bad" ] && pass || fail "$name breaks words with a hyphen: $bad"
  bad=$(tr -d '\r' <"$file" | grep -nwoE "$posix_only" | head -n 5 | tr '\n' ' ')
  [ -z "$bad" ] && pass || fail "$name speaks of POSIX-only things: $bad"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  # --sources: the texts as kept in the tree (LF), checked as the zips'
  # build copies them (CR LF).
  copies=""
  if [ "${1:-}" = --sources ]; then
    shift
    work_folder copies
  fi
  for file in "$@"; do
    if [ -n "$copies" ]; then
      mkdir -p "$copies/${file//\//_}"
      sed 's/$/\r/' "$file" > "$copies/${file//\//_}/$(basename "$file")"
      file=$copies/${file//\//_}/$(basename "$file")
    fi
    check_zip_text "$file"
  done
  finish
fi
