#!/usr/bin/env python3
"""Checks that scripts/control_tables.py --check catches a dialog-control table that no longer matches the
resource scripts: each case changes a copy of the tree and expects the check to fail naming the difference,
and the generator to bring the copy back in line where the notes still fit."""
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
SCRIPT = ROOT / "scripts" / "control_tables.py"


def run(root, *args):
    done = subprocess.run([sys.executable, str(SCRIPT), "--root", str(root), *args], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def copy_tree(target):
    for part in ("resources", "scripts"):
        shutil.copytree(ROOT / part, target / part, ignore=shutil.ignore_patterns("*.png", "__pycache__"))
    (target / "docs").mkdir()
    shutil.copy(ROOT / "docs" / "scripting.md", target / "docs" / "scripting.md")


def replace(path, old, new):
    text = path.read_text(encoding="utf-8")
    if old not in text:
        raise AssertionError(f"{path.name} does not hold {old!r}")
    path.write_text(text.replace(old, new, 1), encoding="utf-8")


# Each case: what it changes, the change, a text the failing check must print, and whether the generator can
# write the tables again (false when a note names a control the template no longer has).
CASES = [
    ("a caption", "resources/batch_dialogs.rc", '"合并PDF",903', '"合并为一个PDF",903', "合并为一个PDF", True),
    ("a control's kind", "resources/batch_dialogs.rc",
     'CONTROL         "打印签名",915,"Button",BS_AUTOCHECKBOX',
     'CONTROL         "打印签名",915,"Button",BS_AUTORADIOBUTTON', "| 915 | radio |", True),
    ("a label beside an edit", "resources/edit_dialogs.rc", '"打印比例 1mm ＝",IDC_STATIC,10,13',
     '"比例 1mm ＝",IDC_STATIC,10,13', "| 878 | edit | 比例 1mm ＝ |", True),
    ("a control's place", "resources/edit_dialogs.rc", 'CONTROL         "",215,"Static",SS_BLACKFRAME,17,18,120,72',
     'CONTROL         "",215,"Static",SS_BLACKFRAME,17,18,124,72', "x 26 to 212", True),
    ("a control's ID", "resources/batch_dialogs.rc", "COMBOBOX        863,42,227", "COMBOBOX        869,42,227",
     "dialog 712 (batch_dialogs.rc) has no control 863", False),
    ("a table edited by hand", "docs/scripting.md", "| 863 | combo | 输出格式 |", "| 863 | combo | 输出 |",
     "| 863 | combo | 输出格式 |", True),
]


def main():
    failures = []
    with tempfile.TemporaryDirectory() as temp:
        base = pathlib.Path(temp) / "base"
        copy_tree(base)
        code, out = run(base, "--check")
        if code != 0:
            print(f"the tree as it is fails its own check:\n{out}")
            return 1
        for name, file, old, new, expected, regenerates in CASES:
            root = pathlib.Path(temp) / name.replace(" ", "_").replace("'", "")
            shutil.copytree(base, root)
            replace(root / file, old, new)
            code, out = run(root, "--check")
            if code == 0:
                failures.append(f"{name}: the check passed")
            elif expected not in out:
                failures.append(f"{name}: the check did not name {expected!r}:\n{out}")
            code, out = run(root)
            if regenerates:
                check, again = run(root, "--check")
                if code != 0 or check != 0:
                    failures.append(f"{name}: the tables were not written again:\n{out}{again}")
            elif code == 0:
                failures.append(f"{name}: the generator wrote tables for a note without its control")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
