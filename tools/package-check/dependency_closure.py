#!/usr/bin/python3
"""Prints the installed packages that PACKAGE's dependencies guarantee.

    dependency_closure.py PACKAGE ARCHITECTURE

Followed through Depends and Pre-Depends, where a choice ("a | b", or a
virtual package) counts only the first installed alternative, the one apt
would pick on a bare system. So a package that is there only as some other
choice is not counted.
"""
import subprocess
import sys

root, arch = sys.argv[1:3]
fields = "${Package}\t${Architecture}\t${Status}\t${Provides}\t${Pre-Depends}, ${Depends}\n"
listing = subprocess.run(["dpkg-query", "-W", "-f=" + fields], capture_output=True, text=True, check=True).stdout
depends, providers = {}, {}
for line in listing.splitlines():
    name, pkg_arch, status, provides, deps = line.split("\t")
    if pkg_arch not in (arch, "all") or not status.endswith(" installed"):
        continue
    depends[name] = deps
    for virtual in (p.split()[0] for p in provides.split(",") if p.strip()):
        providers.setdefault(virtual, []).append(name)


def installed(alternative):
    name = alternative.split()[0].split(":")[0]
    return name if name in depends else next(iter(providers.get(name, [])), None)


closure, todo = {root}, [root]
while todo:
    for group in filter(str.strip, depends.get(todo.pop(), "").split(",")):
        chosen = next(filter(None, map(installed, group.split("|"))), None)
        if chosen and chosen not in closure:
            closure.add(chosen)
            todo.append(chosen)
print("\n".join(sorted(closure)))
