#!/usr/bin/env bash
# The user manual the build made: a PDF (its header, the end-of-file marker, pdfinfo
# reads its title and pages) whose text holds every numbered section heading of the
# Markdown source, with one picture for every picture the source shows and one for
# its cover; the cover page holds the title and no section; every table of the source
# starts and ends on the same page.
# Usage: check-pdf.sh MANUAL_MD PDF
set -euo pipefail
manual=$1
pdf=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -f "$pdf" ] || fail "no manual at $pdf (the default build makes it)"
[ "$(head -c 5 "$pdf")" = "%PDF-" ] || fail "$pdf does not start with %PDF-"
tail -c 64 "$pdf" | grep -q '%%EOF' || fail "$pdf does not end with %%EOF"
for tool in pdfinfo pdftotext pdfimages; do
    command -v "$tool" > /dev/null || fail "$tool is missing (Debian: poppler-utils, see tools/setup.sh)"
done

info=$(pdfinfo "$pdf") || fail "pdfinfo cannot read $pdf"
title=$(sed -n 's/^title: *//p' "$manual" | head -n 1)
grep -qx "Title: *$title" <<< "$info" || fail "the PDF's title is not '$title': $info"
pages=$(awk '/^Pages:/ { print $2 }' <<< "$info")
[ "${pages:-0}" -ge 5 ] || fail "only ${pages:-0} pages"

# "## The panel" is section 2, "### Room" below the third is 3.1, ... as pandoc numbers
# them; each must stand on a line of its own in the PDF's text (page breaks come as
# form feeds before the first line of a page).
text=$(pdftotext "$pdf" - | tr -d '\f')
section=0
subsection=0
missing=()
while IFS= read -r line; do
    case "$line" in
        "## "*) section=$((section + 1)); subsection=0; heading="$section ${line#\#\# }" ;;
        "### "*) subsection=$((subsection + 1)); heading="$section.$subsection ${line#\#\#\# }" ;;
        *) continue ;;
    esac
    grep -qxF "$heading" <<< "$text" || missing+=("$heading")
done < <(sed '/^```/,/^```/d' "$manual")
[ "$section" -ge 5 ] || fail "found only $section sections in $manual"
[ ${#missing[@]} -eq 0 ] || fail "headings missing from the PDF: ${missing[*]}"

shown=$(grep -o '!\[[^]]*\]([^)]*\.png)' "$manual" | wc -l)
covers=$(sed -n '2,/^---$/p' "$manual" | grep -c '^cover: .*\.png$' || true)
shown=$((shown + covers))
embedded=$(pdfimages -list "$pdf" | tail -n +3 | wc -l)
[ "$shown" -ge 6 ] && [ "$embedded" -eq "$shown" ] || fail "$embedded pictures in the PDF for $shown in $manual"
if [ "$covers" -gt 0 ]; then
    cover=$(pdftotext -f 1 -l 1 "$pdf" -)
    grep -qF "$title" <<< "$cover" || fail "the cover page lacks the title"
    ! grep -qx "1 .*" <<< "$cover" || fail "the cover page holds a section"
    [ "$(pdfimages -f 1 -l 1 -list "$pdf" | tail -n +3 | wc -l)" -eq 1 ] || fail "the cover page has no picture"
fi

# Tables: the first and the last row of each (its first cell and the start of its
# second, as pdftotext -layout prints them on one line) lie on one page.
/usr/bin/python3 - "$manual" "$pdf" <<'PY' || fail "a table is split across pages"
import re, subprocess, sys
manual, pdf = sys.argv[1:]
pages = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True, check=True).stdout.split("\f")
pages = [re.sub(r"\s+", " ", p) for p in pages]
def key(row):
    cells = [c.strip().replace("`", "") for c in row.strip().strip("|").split("|")]
    return (cells[0] + " " + cells[1].split(" ")[0]).strip()
tables, rows = [], []
for line in open(manual, encoding="utf-8").read().split("\n") + [""]:
    if line.startswith("|"):
        rows.append(line)
    elif rows:
        tables.append(rows[2:])
        rows = []
start, bad = 0, 0
for body in tables:
    first, last = key(body[0]), key(body[-1])
    found = [i for i in range(start, len(pages)) if first in pages[i]]
    if not found:
        print("table row not found:", first); bad += 1; continue
    page = found[0]
    if last not in pages[page]:
        print("table from '%s' to '%s' does not end on page %d" % (first, last, page + 1)); bad += 1
    start = page
sys.exit(1 if bad else 0)
PY
echo "manual ok: $pages pages, $section sections, $embedded pictures"
