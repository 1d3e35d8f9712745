#!/usr/bin/env bash
# Every relative link and every file name of the tree that the documents
# give exists in the tree: Markdown links (relative to the document),
# paths under the tree's own folders (relative to the top), and the bare
# names of source files (somewhere in the tree). Names with a placeholder
# (NAME, VERSION, ARCH, N) and what a build makes (build/...) are no file
# of the tree.
#   doc_links_test.sh SOURCE_DIR
set -u
source_dir=$1
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed (Debian package python3)"; exit 77; }
exec python3 - "$source_dir" <<'PY'
import os
import re
import sys

top = sys.argv[1]
documents = ["README.md", "CHANGELOG.md", "bench/README.md", "doc/hourgate.1"] + sorted(
    "doc/" + name for name in os.listdir(os.path.join(top, "doc")) if name.endswith(".md"))
folders = "|".join(re.escape(f) for f in
                   (".ci", "base", "bench", "cmake", "doc", "front", "fuzz", "packaging",
                    "platform", "tests", "timewindow"))
tree_path = re.compile(r"(?<![\w./~-])((?:%s)/[\w./+-]*)" % folders)
bare_name = re.compile(r"`([\w+-]+\.(?:cc|h|c|py|sh|cmake|ld|S|in|toml|json|md))`")
link = re.compile(r"\]\(([^)\s]+)\)")
placeholder = re.compile(r"(?:^|[/_.-])(?:NAME|VERSION|ARCH|N)(?:$|[/_.-])|^x_")

names = set()
for root, dirs, files in os.walk(top):
    dirs[:] = [d for d in dirs if d not in (".git", "build", "node_modules") and
               not d.startswith("build-")]
    names.update(files)

failures = passes = 0


def check(ok, what):
    global failures, passes
    if ok:
        passes += 1
    else:
        failures += 1
        print("FAIL: " + what)


for document in documents:
    path = os.path.join(top, document)
    if not os.path.exists(path):
        check(False, "no %s" % document)
        continue
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if document.endswith(".1"):  # the page's escapes, as it prints them
        text = text.replace("\\-", "-").replace("\\e", "\\").replace("\\&", "")
    seen = set()
    for target in link.findall(text) if document.endswith(".md") else []:
        if re.match(r"[a-z]+:", target) or target.startswith("#"):
            continue
        target = target.split("#")[0]
        resolved = os.path.normpath(os.path.join(top, os.path.dirname(document), target))
        check(os.path.exists(resolved), "%s links to %s, which is not in the tree" % (document, target))
    for found in tree_path.findall(text):
        found = found.rstrip(".,:;")
        if found in seen or placeholder.search(found):
            continue
        seen.add(found)
        check(os.path.exists(os.path.join(top, found)),
              "%s names %s, which is not in the tree" % (document, found))
    for found in bare_name.findall(text):
        if found in seen or placeholder.search(found):
            continue
        seen.add(found)
        check(found in names, "%s names the file %s, which is nowhere in the tree" % (document, found))

print("%d passed, %d failed, 0 skipped" % (passes, failures))
sys.exit(1 if failures or not passes else 0)
PY
