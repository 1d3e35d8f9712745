# Waits, up to a minute, until no Wine console (conhost.exe) holds the
# terminal on standard input: Wine's console ends after the program it
# served and draws its last changes then, the colour reset among them, so
# what a shell prints next could otherwise come before them. Returns at
# once where no Wine console runs; says so on the terminal when one is
# still there after the minute.
terminal=$(tty) || exit 0
held_by_console() {
  local process fd name
  for process in /proc/[0-9]*; do
    name=
    read -r -d '' name < "$process/cmdline" 2>/dev/null
    [[ $name == *conhost.exe ]] || continue
    for fd in "$process"/fd/*; do
      [ "$fd" -ef "$terminal" ] && return 0
    done
  done 2>/dev/null
  return 1
}
deadline=$((SECONDS + 60))
while held_by_console; do
  if [ "$SECONDS" -ge "$deadline" ]; then
    echo "A Wine console still holds $terminal after a minute"
    exit 1
  fi
  sleep 0.05
done
