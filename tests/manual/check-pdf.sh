#!/usr/bin/env bash
# The user manual the build made: a PDF (its header, the end-of-file marker, pdfinfo
# reads its title and pages) whose text holds every numbered section heading of the
# Markdown source, with one picture for every picture the source shows.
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
embedded=$(pdfimages -list "$pdf" | tail -n +3 | wc -l)
[ "$shown" -ge 6 ] && [ "$embedded" -eq "$shown" ] || fail "$embedded pictures in the PDF for $shown in $manual"
echo "manual ok: $pages pages, $section sections, $embedded pictures"
