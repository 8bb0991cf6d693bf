#!/usr/bin/env python3
"""Who allocates heap memory in a threadfind run: runs the program under valgrind's callgrind
(the whole call graph with call counts) and sorts every call of an allocation function by its
direct caller, looking through PLT stubs:

  - threadfind's own code: a caller inside the threadfind executable; any such call fails;
  - libc for its streams: the buffer of stdout or of the data file (_IO_file_doallocate) and
    the FILE object of fopen; these are libc's, made on first use of a stream;
  - start-up and the dynamic loader: callers that main never reaches, or inside ld.so;
  - anything else reached from main (a libc function that allocates for its caller, such as
    strdup or getline) fails as well, since the program's own code asked for it.

Usage: allocs.py THREADFIND STDIN-FILE WORKDIR   (WORKDIR holds the BOLTSPEC.DAT to load)
"""
import os
import re
import subprocess
import sys
import tempfile
from collections import defaultdict

ALLOC = re.compile(r"^(__libc_)?(malloc|calloc|realloc|reallocarray|memalign|aligned_alloc|"
                   r"posix_memalign|valloc|pvalloc)$|^operator new")
STREAMS = {"_IO_file_doallocate", "__fopen_internal", "_IO_new_fopen", "fopen", "fopen64"}


def callgraph(path):
    """Edges (caller, caller object) -> callee name with their call counts."""
    edges = defaultdict(int)
    obj_of = {}
    ob = fn = cob = cfn = None
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("ob="):
                ob = line[3:]
            elif line.startswith("fn="):
                fn = line[3:]
                obj_of[fn] = ob
            elif line.startswith("cob="):
                cob = line[4:]
            elif line.startswith("cfn="):
                cfn = line[4:]
            elif line.startswith("calls=") and cfn is not None:
                edges[(fn, cfn)] += int(line.split()[0][6:])
                obj_of.setdefault(cfn, cob if cob is not None else ob)
                cob = cfn = None
    return edges, obj_of


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    prog, stdin_path, workdir = (os.path.abspath(a) for a in sys.argv[1:])
    with tempfile.TemporaryDirectory(prefix="threadfind-allocs-") as tmp:
        out = os.path.join(tmp, "callgrind.out")
        with open(stdin_path, "rb") as fin:
            r = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}",
                                "--compress-strings=no", "--compress-pos=no", prog],
                               stdin=fin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               cwd=workdir)
        if r.returncode != 0:
            sys.stderr.write(r.stderr.decode(errors="replace"))
            sys.exit(f"callgrind run failed with {r.returncode}")
        edges, obj_of = callgraph(out)

    callers = defaultdict(list)
    callees = defaultdict(list)
    for (a, b), n in edges.items():
        callers[b].append((a, n))
        callees[a].append(b)

    reach = set()
    todo = ["main"]
    while todo:
        f = todo.pop()
        if f in reach:
            continue
        reach.add(f)
        todo.extend(callees[f])
    if "main" not in obj_of:
        sys.exit("no main in the call graph: is threadfind built with symbols?")

    def isstub(f):
        return obj_of.get(f) in (None, "???") or f.startswith("0x")

    # Direct callers of each allocation function, through PLT stubs.
    direct = defaultdict(int)
    for alloc in [f for f in obj_of if ALLOC.search(f)]:
        todo = list(callers[alloc])
        seen = set()
        while todo:
            f, n = todo.pop()
            if f in seen or ALLOC.search(f):
                continue
            seen.add(f)
            if isstub(f):
                todo.extend(callers[f])
            else:
                direct[f] += n

    ours, libc, startup, other = [], [], [], []
    for f, n in sorted(direct.items()):
        ob = obj_of.get(f) or ""
        if os.path.realpath(ob) == os.path.realpath(prog):
            ours.append((f, n))
        elif f in STREAMS:
            libc.append((f, n))
        elif f not in reach or "ld-linux" in ob:
            startup.append((f, n))
        else:
            other.append((f, n))

    def show(title, items):
        print(f"  {title}: {sum(n for _, n in items)} calls" +
              "".join(f"\n      {n} from {f} ({os.path.basename(obj_of.get(f) or '?')})"
                      for f, n in items))

    print("heap allocation in a session, by the allocating function's direct caller:")
    show("threadfind's own code", ours)
    show("libc for its streams (stream buffers, FILE objects)", libc)
    show("start-up and the dynamic loader (not reached from main)", startup)
    show("other libc functions called from the program", other)
    if ours or other:
        print("FAIL: the program's own code allocates heap memory")
        sys.exit(1)
    print("no heap allocation by threadfind's own code")


if __name__ == "__main__":
    main()
