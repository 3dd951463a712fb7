#!/usr/bin/env python3
"""Checks that the tree keeps its layers (README.md, "Architecture").

Two rules, each failure naming the file and the include:
- a file (of the program, the drawing module, a test, a benchmark or a fuzz target) includes a
  header of a library target only when the file's own target declares that target below itself,
  directly or through the targets it declares;
- the folders' include graph has no circle: counting every include of a project header per
  top-level subsystem folder (trevix/<x>/, vorx/<x>/, platform/), no folder includes from a folder
  that includes from it.

The targets come from the graph that the configure step writes (trevix_write_target_graph in
cmake/Trevix.cmake): one line per target, source file and declared dependency, paths relative to
the tree. Usage: layerCheck.py --graph <build>/targetGraph.txt --root <tree>
"""

import argparse
import collections
import os
import re
import sys

# The folders whose files make up the program and the drawing module.
PRODUCT_ROOTS = ("trevix", "vorx", "platform", "hiresglyphs")
LIBRARY_TYPES = {"STATIC_LIBRARY", "SHARED_LIBRARY", "MODULE_LIBRARY", "OBJECT_LIBRARY", "INTERFACE_LIBRARY"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
NAME = re.compile(r"[A-Za-z0-9_.+-]+")


class Graph:
    def __init__(self):
        self.types = {}
        self.sources = collections.defaultdict(list)
        self.deps = collections.defaultdict(set)


def readGraph(path):
    graph = Graph()
    rawDeps = []
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "target" and len(fields) == 3:
                graph.types[fields[1]] = fields[2]
            elif fields[0] == "source" and len(fields) == 3:
                graph.sources[fields[1]].append(os.path.normpath(fields[2]))
            elif fields[0] == "dep" and len(fields) == 3:
                rawDeps.append((fields[1], fields[2]))
    # A dependency may be wrapped in a generator expression ($<LINK_ONLY:x>,
    # $<LINK_LIBRARY:WHOLE_ARCHIVE,x>); only names of the project's targets count.
    for target, text in rawDeps:
        graph.deps[target].update(name for name in NAME.findall(text) if name in graph.types and name != target)
    return graph


def below(graph, target):
    """The targets that a target declares below itself, directly or through those it declares."""
    seen, todo = set(), list(graph.deps[target])
    while todo:
        name = todo.pop()
        if name not in seen:
            seen.add(name)
            todo.extend(graph.deps[name])
    return seen


class Owners:
    """Which library target each file of the tree belongs to."""

    def __init__(self, graph):
        self.graph = graph
        self.closures = {}
        self.folders = collections.defaultdict(set)
        self.stems = {}
        self.users = collections.defaultdict(set)
        for target, files in graph.sources.items():
            for path in files:
                self.users[path].add(target)
                if graph.types.get(target) in LIBRARY_TYPES:
                    self.folders[os.path.dirname(path)].add(target)
                    self.stems.setdefault(os.path.splitext(path)[0], target)

    def library(self, path):
        """The library whose sources lie in the file's folder, else that of the nearest folder above
        it. Where several share the folder: the one with a source of the file's name, else the one
        that all the others declare below themselves."""
        folder = os.path.dirname(path)
        while "/" in folder:
            targets = self.folders.get(folder)
            if targets:
                if len(targets) == 1:
                    return next(iter(targets))
                named = self.stems.get(os.path.splitext(path)[0])
                if named in targets:
                    return named
                lowest = [low for low in targets if all(low in self.below(other) for other in targets - {low})]
                return lowest[0] if len(lowest) == 1 else None
            folder = os.path.dirname(folder)
        return None

    def below(self, target):
        if target not in self.closures:
            self.closures[target] = below(self.graph, target)
        return self.closures[target]

    def checkedAs(self, path):
        """The targets a file is checked for: every target that compiles it, or for a header the
        library that holds it."""
        if path in self.users:
            return self.users[path]
        library = self.library(path)
        return {library} if library else set()


def treeFiles(root):
    for top in PRODUCT_ROOTS:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root)


def resolve(root, path, include):
    """The tree file a quoted include names: beside the including file, else from the include root."""
    for candidate in (os.path.join(os.path.dirname(path), include), include):
        candidate = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


class Include:
    def __init__(self, path, line, text, resolved, library):
        self.path, self.line, self.text, self.resolved, self.library = path, line, text, resolved, library

    def __str__(self):
        return '%s:%d: includes "%s"' % (self.path, self.line, self.text)


def includesOf(root, path, owners):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if match:
                resolved = resolve(root, path, match.group(1))
                library = owners.library(resolved) if resolved else None
                yield Include(path, number, match.group(1), resolved, library)


def targetFaults(owners, includes):
    faults = []
    for include in includes:
        if include.library is None:
            continue
        for user in sorted(owners.checkedAs(include.path) - {include.library}):
            if include.library not in owners.below(user):
                faults.append("%s of %s, which %s does not declare below itself" % (include, include.library, user))
    return faults


def subsystemFolder(path):
    parts = path.split("/")
    if parts[0] == "platform":
        return "platform"
    if parts[0] in ("trevix", "vorx") and len(parts) > 2:
        return parts[0] + "/" + parts[1]
    return None


def stronglyConnected(edges):
    """Tarjan's strongly connected groups of the folder graph (a few dozen folders)."""
    index, low, stack, onStack, groups = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        onStack.add(node)
        for nxt in sorted(edges[node]):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in onStack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            group = set()
            while True:
                member = stack.pop()
                onStack.discard(member)
                group.add(member)
                if member == node:
                    break
            groups.append(group)

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return groups


def shortestCircle(edges, members, start):
    """The shortest circle from start back to it within a strongly connected group of folders."""
    back = {start: None}
    queue = collections.deque([start])
    while queue:
        node = queue.popleft()
        for nxt in sorted(edges[node] & members):
            if nxt == start:
                path = [node]
                while back[path[-1]] is not None:
                    path.append(back[path[-1]])
                return list(reversed(path)) + [start]
            if nxt not in back:
                back[nxt] = node
                queue.append(nxt)
    return [start]


def circleFaults(includes):
    edges = collections.defaultdict(set)
    crossing = collections.defaultdict(list)
    for include in includes:
        source = subsystemFolder(include.path)
        goal = subsystemFolder(include.resolved) if include.resolved else None
        if source and goal and goal != source:
            edges[source].add(goal)
            edges[goal]
            crossing[(source, goal)].append(include)
    faults = []
    for group in stronglyConnected(edges):
        if len(group) < 2:
            continue
        circle = shortestCircle(edges, group, min(group))
        lines = ["folder circle: " + " -> ".join(circle)]
        for source, goal in zip(circle, circle[1:]):
            found = crossing[(source, goal)]
            lines.append("  %s -> %s (%d includes)" % (source, goal, len(found)))
            lines.extend("    %s" % include for include in found[:5])
            if len(found) > 5:
                lines.append("    ... and %d more" % (len(found) - 5))
        faults.append("\n".join(lines))
    return faults


def check(root, graphPath):
    graph = readGraph(graphPath)
    owners = Owners(graph)
    # The program's and the module's files, and the sources of every other target (tests, benchmarks,
    # fuzz targets) that the tree holds.
    files = set(treeFiles(root))
    files.update(path for path in owners.users if os.path.isfile(os.path.join(root, path)))
    includes = [include for path in sorted(files) for include in includesOf(root, path, owners)]
    return targetFaults(owners, includes) + circleFaults(includes)


def main(argv):
    parser = argparse.ArgumentParser(description="Checks the layers of the tree.")
    parser.add_argument("--graph", required=True, help="the target graph the configure step writes")
    parser.add_argument("--root", required=True, help="the top of the source tree")
    args = parser.parse_args(argv)
    faults = check(args.root, args.graph)
    for fault in faults:
        print(fault)
    if faults:
        print("%d layer fault(s); README.md (Architecture) lists what each folder may use." % len(faults))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
