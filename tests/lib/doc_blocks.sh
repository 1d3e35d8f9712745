# Takes the examples out of the documents exactly as they print them:
# sourced by the tests that run them, not run.
#
# In Markdown an example is the fenced block right after a line
# `<!-- example: NAME -->`; its language is the fence's (sh, bat, ini). In
# the man page it is the .EX block after `.\" example: NAME LANGUAGE`, with
# the page's escapes turned into the characters they print. Each example
# lands in OUT/NAME.LANGUAGE; a name used twice in one document is an
# error.

# extract_examples DOCUMENT OUT: prints each NAME.LANGUAGE it wrote.
extract_examples() {
  local document=$1 out=$2
  mkdir -p "$out"
  case $document in
    *.md)
      awk -v out="$out" '
        /^<!-- example: [a-z0-9-]+ -->$/ { name = $3; next }
        name != "" && !inside {
          if ($0 !~ /^```[a-z]+$/) { print "no fence after example " name > "/dev/stderr"; exit 1 }
          file = out "/" name "." substr($0, 4); inside = 1
          if (file in seen) { print "example " name " twice" > "/dev/stderr"; exit 1 }
          seen[file] = 1; printf "" > file; print name "." substr($0, 4); next
        }
        inside && /^```$/ { close(file); inside = 0; name = ""; next }
        inside { print > file }
      ' "$document" ;;
    *.[1-8])
      awk -v out="$out" '
        /^\.\\" example: [a-z0-9-]+ [a-z]+$/ { name = $3; language = $4; next }
        name != "" && !inside && /^\.EX$/ {
          file = out "/" name "." language; inside = 1
          if (file in seen) { print "example " name " twice" > "/dev/stderr"; exit 1 }
          seen[file] = 1; printf "" > file; print name "." language; next
        }
        inside && /^\.EE$/ { close(file); inside = 0; name = ""; next }
        inside {
          line = $0
          gsub(/\\-/, "-", line); gsub(/\\\(aq/, "\047", line); gsub(/\\\(dq/, "\"", line)
          gsub(/\\\(ga/, "`", line); gsub(/\\\(ti/, "~", line); gsub(/\\&/, "", line); gsub(/\\e/, "\\", line)
          print line > file
        }
      ' "$document" ;;
    *) echo "no examples can be read from $document" >&2; return 1 ;;
  esac
}

# setup_commands DOCUMENT: the lines of the block marked
# `<!-- setup: build-and-test -->` (the README's build and test commands,
# which CI and the source release's test run); fails when the marker has
# no sh block after it, prints nothing when there is no marker.
setup_commands() { setup_block "$1" build-and-test; }

# setup_block DOCUMENT NAME: the lines of the sh block marked
# `<!-- setup: NAME -->` (the README's package line is `packages`).
setup_block() {
  awk -v marker="<!-- setup: $2 -->" '
    $0 == marker { marked = 1; next }
    marked && !inside { if ($0 != "```sh") exit 1; inside = 1; next }
    inside && /^```$/ { exit }
    inside { print }
  ' "$1"
}

# unmarked_blocks DOCUMENT: prints the first line of every code block that
# looks like an example but has no marker (the README's marked build
# commands and the man page's debug line are no examples).
unmarked_blocks() {
  case $1 in
    *.md)
      awk '
        /^<!-- (example|setup): / { marked = 1; next }
        !inside && /^```[a-z]*$/ { inside = 1; first = 1; language = substr($0, 4); next }
        inside && /^```$/ { inside = 0; marked = 0; next }
        inside && first {
          first = 0
          if (!marked && language != "powershell") print
        }
      ' "$1" ;;
    *.[1-8])
      awk '
        /^\.\\" example: / { marked = 1; next }
        /^\.EX$/ { inside = 1; first = 1; next }
        /^\.EE$/ { inside = 0; marked = 0; next }
        inside && first { first = 0; if (!marked && $0 !~ /^\\\(dqHOURGATE exit code/) print }
      ' "$1" ;;
  esac
}

# text_blocks FILE OUT: the indented blocks (four blanks) of a plain text
# that hold a batch line (ERRORLEVEL), without their indent and line ends,
# as OUT/block-N.bat; prints each name.
text_blocks() {
  local file=$1 out=$2
  mkdir -p "$out"
  tr -d '\r' < "$file" | awk -v out="$out" -v stem="$(basename "$file")" '
    function flush() {
      if (block ~ /ERRORLEVEL/) { n++; name = stem "-" n ".bat"; printf "%s", block > (out "/" name); close(out "/" name); print name }
      block = ""
    }
    /^    / { block = block substr($0, 5) "\n"; next }
    /^$/ && block != "" { flush(); next }
    { flush() }
    END { flush() }
  '
}
