#!/usr/bin/env python3
"""Splits the sources of one target into unity batches whose files can share one compilation.

Files of one target keep their own helpers (constants, small functions, test fixtures) under the same
names in unnamed namespaces; compiled together those names would clash. Every name a file declares at
namespace level (lines that start in column 0) is collected, with the names that the project headers it
includes declare so; a file joins the first batch that has room and where its own names meet neither
the own names nor the header names of the files there, nor its header names their own names. A using-directive at namespace level reaches the files after it in a batch:
a file joins a batch only when it has every directive of the files before it. A file that installs
itself when the program loads ("const bool installed = (install(), true);") stays alone: in a batch
its object would be linked wherever another file of the batch is, and install itself there too.

Usage: unityGroups.py BATCH_SIZE FILE...   Prints one line per file: the batch number, a tab, the file.
"""
import os
import re
import sys

DECLARATION = re.compile(
    r"^(?:\[\[\w+\]\]\s*)?(?:template\s*<[^>]*>\s*)?"
    r"(?:(?:static|inline|constexpr|const|extern|thread_local|unsigned|signed|struct|class|enum|union)\s+)*"
    r"[A-Za-z_][\w:<>,\*& ]*?[\s\*&]+([A-Za-z_]\w*)\s*(?:=|\(|\{|\[|;|:(?!:))")
TYPE = re.compile(r"^(?:template\s*<[^>]*>\s*)?(?:struct|class|union|enum(?:\s+class)?)\s+([A-Za-z_]\w*)")
ALIAS = re.compile(r"^using\s+([A-Za-z_]\w*)\s*=")
USING = re.compile(r"^using\s+[\w:]*::([A-Za-z_]\w*)\s*;")
MACRO = re.compile(r"^#\s*define\s+([A-Za-z_]\w*)")
SELF_INSTALLING = re.compile(r"^(?:static\s+)?(?:const\s+)?bool\s+\w+\s*=\s*\(\s*\w+\(.*\)\s*,\s*true\s*\)\s*;")
MORE_DECLARATORS = re.compile(r",\s*([A-Za-z_]\w*)\s*=")
DIRECTIVE = re.compile(r"^using\s+namespace\s+([\w:]+)\s*;")


INCLUDE = re.compile(r'^#\s*include\s+"([^"]+)"')
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
header_names = {}


def included(path):
    """The project headers that a file includes (quoted includes found beside it, at the root or in tests/)."""
    found = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = INCLUDE.match(line)
            if not m:
                continue
            for base in (os.path.dirname(path), ROOT, os.path.join(ROOT, "tests")):
                candidate = os.path.normpath(os.path.join(base, m.group(1)))
                if os.path.isfile(candidate):
                    found.append(candidate)
                    break
    return found


def names_of_headers(path, seen):
    names = set()
    for header in included(path):
        if header in seen:
            continue
        seen.add(header)
        if header not in header_names:
            header_names[header] = names_of(header)[0]
        names |= header_names[header]
        names |= names_of_headers(header, seen)
    return names


def names_of(path):
    names, directives = set(), set()
    alone = False
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if not line or line[0] in " \t/}\n" or line.startswith("namespace"):
                continue
            if SELF_INSTALLING.match(line):
                alone = True
            m = DIRECTIVE.match(line)
            if m:
                directives.add(m.group(1))
                continue
            for pattern in (MACRO, ALIAS, USING, TYPE, DECLARATION):
                m = pattern.match(line)
                if m:
                    names.add(m.group(1))
                    if pattern is DECLARATION and line[m.end() - 1] == "=":
                        names.update(MORE_DECLARATORS.findall(line))
                    break
    return names, directives, alone


def main():
    batch = max(1, int(sys.argv[1]))
    groups = []  # [own names, header names, directives, count]
    for path in sys.argv[2:]:
        names, directives, alone = names_of(path)
        seen_by_headers = names_of_headers(path, set())
        # What a file defines of its own headers is the definition those headers declare, not a local name.
        names -= seen_by_headers
        for i, g in enumerate([] if alone else groups):
            if (g[3] < batch and not (g[0] & names) and not (g[1] & names) and not (g[0] & seen_by_headers)
                    and g[2] <= directives):
                break
        else:
            groups.append([set(), set(), set(), 0])
            i = len(groups) - 1
        g = groups[i]
        g[0] |= names
        g[1] |= seen_by_headers
        g[2] |= directives
        g[3] = batch if alone else g[3] + 1
        print(f"{i}\t{path}")


if __name__ == "__main__":
    main()
