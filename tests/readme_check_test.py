#!/usr/bin/env python3
"""Checks that scripts/readme_check catches what would trip a newcomer: each case changes a small tree that passes
the check (a README with runnable blocks, docs/ with its index, a built program) and expects the check to fail
naming the block, the path or the file."""
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
SCRIPT = ROOT / "scripts" / "readme_check"

README = """# A project

```sh runnable
build-release/bin/tool --version
test -z "$(ls -A ~)"     # HOME starts empty
mkdir -p ~/work && touch ~/work/out.txt
```

The tool is built into build/bin/tool; docs/a.md says more ('docs/a.md, "The b (and c)"'), samples/x.dxf is a
drawing.

```
scripts/never_run    # not marked: not run
```
"""
INDEX = """# The documentation

| file | the question it answers |
|---|---|
| a.md | What is a? |
"""


def make_tree(root):
    (root / "build-release" / "bin").mkdir(parents=True)
    tool = root / "build-release" / "bin" / "tool"
    tool.write_text("#!/bin/sh\necho tool 1.0\n")
    tool.chmod(0o755)
    (root / "docs").mkdir()
    (root / "samples").mkdir()
    (root / "samples" / "x.dxf").write_text("0\nEOF\n")
    (root / "README.md").write_text(README, encoding="utf-8")
    (root / "docs" / "README.md").write_text(INDEX, encoding="utf-8")
    (root / "docs" / "a.md").write_text("# a\n\n## The b (and c)\n\nRead README.md and samples/x.dxf.\n",
                                       encoding="utf-8")


def run(root):
    done = subprocess.run([sys.executable, str(SCRIPT), "--root", str(root)], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def append(path, text):
    path.write_text(path.read_text(encoding="utf-8") + text, encoding="utf-8")


# Each case: what it breaks, the change made to the tree, and a text the failing check must print.
CASES = [
    ("a runnable block that fails", lambda r: append(r / "README.md", "\n```sh runnable\nfalse\n```\n"),
     "README.md:16: the block exits 1: false"),
    ("a program the build did not make", lambda r: (r / "build-release" / "bin" / "tool").unlink(),
     "README.md:3: the block exits 127: build-release/bin/tool --version"),
    ("a block writing into the repository",
     lambda r: append(r / "docs" / "a.md", "\n```sh runnable\ntouch left_behind.txt\n```\n"),
     "docs/a.md:7: the block left files in the repository: left_behind.txt"),
    ("a path that does not exist", lambda r: append(r / "docs" / "a.md", "\nSee docs/b.md.\n"),
     "docs/a.md:7: names docs/b.md, which does not exist"),
    ("a section that is gone", lambda r: append(r / "README.md", '\nAs docs/a.md, "The c", says.\n'),
     'README.md:16: names the section "The c" of docs/a.md, which has no such heading'),
    ("a sample that is gone", lambda r: (r / "samples" / "x.dxf").unlink(),
     "README.md:9: names samples/x.dxf, which does not exist"),
    ("a README whose markers are gone",
     lambda r: (r / "README.md").write_text(README.replace("```sh runnable", "```sh"), encoding="utf-8"),
     "README.md marks no block runnable"),
    ("a docs file the index leaves out", lambda r: (r / "docs" / "c.md").write_text("# c\n", encoding="utf-8"),
     "docs/README.md does not say what c.md answers"),
]


def case_failures(temp):
    """What went wrong: the base tree failing, or a case the check let pass or did not name."""
    base = temp / "base"
    make_tree(base)
    code, out = run(base)
    if code != 0 or "1 runnable blocks ran" not in out:
        return [f"the tree as it is fails its own check:\n{out}"]
    failures = ["a block's ~/ was the repository"] if (base / "work").exists() else []
    for index, (what, change, expected) in enumerate(CASES):
        tree = temp / f"case{index}"
        make_tree(tree)
        change(tree)
        code, out = run(tree)
        if code != 1 or expected not in out:
            failures.append(f"{what}: exit {code}, expected a failure naming {expected!r}:\n{out}")
    return failures


if __name__ == "__main__":
    with tempfile.TemporaryDirectory() as folder:
        found = case_failures(pathlib.Path(folder))
    for failure in found:
        print(failure)
    sys.exit(1 if found else 0)
