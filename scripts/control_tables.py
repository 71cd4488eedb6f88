#!/usr/bin/env python3
"""Writes the tables of dialog controls in docs/scripting.md from resources/*.rc and
scripts/dialog_controls.txt, so the IDs a script drives cannot drift from the dialogs.

  scripts/control_tables.py            rewrites the tables between the markers in docs/scripting.md
  scripts/control_tables.py --check    exits 1, naming the first difference, when the file is not up to date
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
BEGIN = "<!-- dialog controls: made by scripts/control_tables.py from resources/*.rc; do not edit -->"
END = "<!-- dialog controls: end -->"

# Keywords of the resource scripts that name a control, with the kind a script sees and whether the
# statement starts with its caption.
KEYWORDS = {
    "CONTROL": (None, True),
    "LTEXT": ("label", True), "CTEXT": ("label", True), "RTEXT": ("label", True),
    "GROUPBOX": ("group", True),
    "PUSHBUTTON": ("button", True), "DEFPUSHBUTTON": ("button", True),
    "AUTOCHECKBOX": ("check", True), "CHECKBOX": ("check", True),
    "AUTORADIOBUTTON": ("radio", True), "RADIOBUTTON": ("radio", True),
    "COMBOBOX": ("combo", False), "EDITTEXT": ("edit", False), "LISTBOX": ("list box", False),
}
CLASS_KINDS = {
    "SysListView32": "list", "SysTabControl32": "tab", "SysDateTimePick32": "date",
    "msctls_trackbar32": "slider", "msctls_progress32": "progress",
}
STANDARD_IDS = {"IDOK": 1, "IDCANCEL": 2, "IDABORT": 3, "IDRETRY": 4, "IDIGNORE": 5, "IDYES": 6, "IDNO": 7,
                "IDC_STATIC": -1}
# What a script does with each kind, said once under each table.
ACTIONS = {
    "button": "`@click ID`", "check": "`@set ID 1|0` or `@click ID`", "radio": "`@click ID`",
    "combo": "`@set ID ITEM` (text or index)", "edit": "`@set ID TEXT`", "list": "`@pick ID ROW [COL]`",
    "list box": "`@set ID ROW`", "tab": "`@set ID TAB`", "date": "`@set ID YYYY-MM-DD`",
    "slider": "`@set ID POS`", "picture": "`@click ID`", "label": "`@expect ID TEXT`",
}
DRIVEN = {"button", "check", "radio", "combo", "edit", "list", "list box", "tab", "date", "slider"}


def split_args(text):
    """Splits a statement's operands at commas outside double quotes ("" is a quote inside one)."""
    args, cur, quoted, i = [], "", False, 0
    while i < len(text):
        c = text[i]
        if c == '"':
            if quoted and text[i + 1:i + 2] == '"':
                cur += '"'
                i += 2
                continue
            quoted = not quoted
            cur += c
        elif c == "," and not quoted:
            args.append(cur.strip())
            cur = ""
        else:
            cur += c
        i += 1
    args.append(cur.strip())
    return args


def unquote(s):
    return s[1:-1].replace('""', '"') if len(s) >= 2 and s[0] == '"' and s[-1] == '"' else s


def number(token, defines):
    token = token.strip()
    if token in STANDARD_IDS:
        return STANDARD_IDS[token]
    token = defines.get(token, token)
    return int(token, 0)


def control_kind(keyword, cls, style):
    kind, _ = KEYWORDS[keyword]
    if keyword != "CONTROL":
        return kind
    if cls in CLASS_KINDS:
        return CLASS_KINDS[cls]
    if cls == "Button":
        if "CHECKBOX" in style:
            return "check"
        if "RADIOBUTTON" in style:
            return "radio"
        if "GROUPBOX" in style:
            return "group"
        return "button"
    if cls == "Static":
        return "picture" if ("SS_OWNERDRAW" in style or "SS_BITMAP" in style or "SS_NOTIFY" in style) else "label"
    return cls


def read_dialogs():
    """Every dialog template of resources/*.rc: {id: (caption, file, [controls])}."""
    dialogs = {}
    for rc in sorted((ROOT / "resources").glob("*.rc")):
        lines = rc.read_text(encoding="utf-8").splitlines()
        defines = {}
        for line in lines:
            m = re.match(r"#define\s+(\w+)\s+(\S+)", line)
            if m:
                defines[m.group(1)] = m.group(2)
        current = None
        for line in lines:
            m = re.match(r"(\w+)\s+DIALOGEX\b", line)
            if m:
                current = {"caption": "", "file": rc.name, "controls": []}
                dialogs[number(m.group(1), defines)] = current
                continue
            if current is None:
                continue
            s = line.strip()
            if s.startswith("CAPTION"):
                current["caption"] = unquote(s[len("CAPTION"):].strip())
            elif s == "END":
                current = None
            else:
                m = re.match(r"([A-Z]+)\s+(.*)$", s)
                if not m or m.group(1) not in KEYWORDS:
                    continue
                keyword, args = m.group(1), split_args(m.group(2))
                _, has_text = KEYWORDS[keyword]
                text = unquote(args[0]) if has_text else ""
                rest = args[1:] if has_text else args
                ident = number(rest[0], defines)
                cls = unquote(rest[1]) if keyword == "CONTROL" else ""
                style = rest[2] if keyword == "CONTROL" else ",".join(rest[5:])
                pos = rest[3:7] if keyword == "CONTROL" else rest[1:5]
                x, y, w, h = (int(v) for v in pos)
                current["controls"].append({
                    "id": ident, "text": text, "kind": control_kind(keyword, cls, style),
                    "box": (x, y, w, h), "hidden": "NOT WS_VISIBLE" in style,
                    "editable": keyword == "COMBOBOX" and "CBS_DROPDOWNLIST" not in style,
                })
    return dialogs


def label_beside(control, controls):
    """The label a user reads for a control without a caption: the nearest label ending left of it on its row,
    else the nearest just above it."""
    x, y, _, h = control["box"]
    best = None
    for other in controls:
        if other["kind"] != "label" or not other["text"]:
            continue
        ox, oy, ow, oh = other["box"]
        if abs((oy + oh / 2) - (y + h / 2)) <= 6 and ox + ow <= x + 2:
            gap = x - (ox + ow)
            if best is None or gap < best[0]:
                best = (gap, other["text"])
    if best is None:
        for other in controls:
            if other["kind"] != "label" or not other["text"]:
                continue
            ox, oy, ow, oh = other["box"]
            if 0 <= y - (oy + oh) <= 6 and abs(ox - x) <= 4:
                best = (0, other["text"])
    return best[1] if best else ""


def read_notes():
    """scripts/dialog_controls.txt: "[TEMPLATE] what opens it" starts a dialog's section; "ID: meaning" lines
    give what a value of that control means (a control listed there is shown even when it is a label)."""
    sections, current = [], None
    path = ROOT / "scripts" / "dialog_controls.txt"
    for n, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        m = re.match(r"\[(\d+)\]\s*(.*)$", line)
        if m:
            current = {"template": int(m.group(1)), "opened_by": m.group(2), "notes": {}, "line": n}
            sections.append(current)
            continue
        m = re.match(r"(-?\d+|IDOK|IDCANCEL):\s*(.*)$", line)
        if not m or current is None:
            sys.exit(f"{path}:{n}: expected \"[TEMPLATE] ...\" or \"ID: meaning\"")
        ident = STANDARD_IDS.get(m.group(1)) or int(m.group(1))
        current["notes"][ident] = (m.group(2), n)
    return sections, path


def cell(text):
    return text.replace("|", "\\|").replace("\n", " ")


def tables():
    dialogs = read_dialogs()
    sections, notes_path = read_notes()
    out = []
    for section in sections:
        template = section["template"]
        if template not in dialogs:
            sys.exit(f"{notes_path}:{section['line']}: no dialog template {template} in resources/*.rc")
        dialog = dialogs[template]
        controls = dialog["controls"]
        by_id = {c["id"]: c for c in controls}
        for ident, (_, n) in section["notes"].items():
            if ident not in by_id:
                sys.exit(f"{notes_path}:{n}: dialog {template} ({dialog['file']}) has no control {ident}")
        out.append(f"### {dialog['caption'] or '(no caption)'} (template {template})")
        out.append("")
        if section["opened_by"]:
            out.append(section["opened_by"])
            out.append("")
        out.append("| ID | kind | caption | what a value means |")
        out.append("|---|---|---|---|")
        kinds = []
        seen = set()
        for c in controls:
            note = section["notes"].get(c["id"], ("", 0))[0]
            if c["id"] < 0 or c["id"] in seen or (c["kind"] not in DRIVEN and not note):
                continue
            seen.add(c["id"])
            kind = c["kind"] + (" (editable)" if c["editable"] else "") + (", hidden at first" if c["hidden"] else "")
            caption = c["text"] if c["text"] else label_beside(c, controls)
            out.append(f"| {c['id']} | {kind} | {cell(caption)} | {cell(note)} |")
            if c["kind"] not in kinds:
                kinds.append(c["kind"])
        out.append("")
        out.append("Driven by " + "; ".join(f"{k}: {ACTIONS[k]}" for k in kinds if k in ACTIONS) + ".")
        out.append("")
    return "\n".join(out).rstrip("\n") + "\n"


def main():
    doc = ROOT / "docs" / "scripting.md"
    text = doc.read_text(encoding="utf-8")
    if BEGIN not in text or END not in text:
        sys.exit(f"{doc}: the markers of the dialog-control tables are missing")
    head, rest = text.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    wanted = head + BEGIN + "\n\n" + tables() + "\n" + END + tail
    if "--check" in sys.argv[1:]:
        if wanted != text:
            old = text.splitlines()
            new = wanted.splitlines()
            for i, (a, b) in enumerate(zip(old, new)):
                if a != b:
                    print(f"{doc}:{i + 1}: the dialog-control tables differ from resources/*.rc:\n  has:  {a}\n  want: {b}")
                    break
            else:
                print(f"{doc}: the dialog-control tables differ from resources/*.rc in length")
            print("run scripts/control_tables.py to write them again")
            return 1
        return 0
    if wanted != text:
        doc.write_text(wanted, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
