#!/usr/bin/env python3
"""Writes the tables of dialog controls in docs/scripting.md from resources/*.rc and
scripts/dialog_controls.txt, so the IDs a script drives cannot drift from the dialogs.

  scripts/control_tables.py            rewrites the tables between the markers in docs/scripting.md
  scripts/control_tables.py --check    exits 1, naming the first difference, when the file is not up to date
  --root DIR                           works on the tree at DIR instead of this script's repository

The notes file: "[TEMPLATE] what opens it" starts a dialog's section, "ID: meaning" gives what a value of
that control means (IDOK and IDCANCEL stand for 1 and 2), an indented line continues the line before it, and
"#" starts a comment line. In a text, "{centre}" and "{rect}" are the noted control's place in the dialog's
client area in pixels (the point a script's @lclick or @mouse takes), "{centre ID}" and "{rect ID}" another
control's; a section's text may name the template's controls that way too.
"""
import pathlib
import re
import sys

BEGIN = "<!-- dialog controls: made by scripts/control_tables.py from resources/*.rc; do not edit -->"
END = "<!-- dialog controls: end -->"

# Keywords of the resource scripts that make a control: the kind a script sees and whether the statement
# starts with its caption.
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
    "Edit": "edit", "ComboBox": "combo", "ListBox": "list box",
}
# Statics that show a picture or a painted area rather than a text.
PICTURE_STYLES = ("SS_BITMAP", "SS_OWNERDRAW", "SS_BLACKFRAME", "SS_BLACKRECT", "SS_ICON")
STANDARD_IDS = {"IDOK": 1, "IDCANCEL": 2, "IDABORT": 3, "IDRETRY": 4, "IDIGNORE": 5, "IDYES": 6, "IDNO": 7,
                "IDC_STATIC": -1}
# What a script does with each kind, said once under each table.
ACTIONS = {
    "button": "`@click ID`", "check": "`@set ID 1|0` or `@click ID`", "radio": "`@click ID`",
    "combo": "`@set ID ITEM` (the item's text or its index from 0)",
    "edit": "`@set ID TEXT`",
    "list": "`@pick ID ROW COL` (rows and columns from 0), `@rpick`, `@dblpick`, `@header ID COL`",
    "list box": "`@set ID ROW`", "tab": "`@set ID TAB`", "date": "`@set ID YYYY-MM-DD`",
    "slider": "`@set ID POS`", "picture": "`@click ID`, or `@lclick X Y` / `@mouse X Y` at a point of it",
    "label": "`@expect ID TEXT`",
}
DRIVEN = {"button", "check", "radio", "combo", "edit", "list", "list box", "tab", "date", "slider"}
# A drop-down combo's template height is its list's; the field a user reads it by is about one line high.
COMBO_FIELD_HEIGHT = 12
# The kinds that carry no caption of their own, so that a user reads what stands beside them.
NAMED_BY_NEIGHBOURS = {"edit", "combo", "slider", "date", "list box", "button"}
# How far, in dialog units, a caption may end before the control it names.
NEIGHBOUR_GAP = 8
PLACE = re.compile(r"\{(centre|rect)(?: (-?\d+))?\}")


def split_args(text):
    """Splits a statement's operands at commas outside double quotes."""
    args, cur, quoted, i = [], "", False, 0
    while i < len(text):
        c = text[i]
        if quoted and c == "\\" and i + 1 < len(text):
            cur += text[i:i + 2]
            i += 2
            continue
        if c == '"':
            if quoted and text[i + 1:i + 2] == '"':
                cur += '""'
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
    """A string operand as the platform reads it: "" is a quote, \\n \\t \\r escapes, \\x the character x."""
    if len(s) < 2 or s[0] != '"' or s[-1] != '"':
        return s
    body, out, i = s[1:-1], "", 0
    escapes = {"n": "\n", "t": "\t", "r": "\r"}
    while i < len(body):
        c = body[i]
        if c == '"' and body[i + 1:i + 2] == '"':
            out += '"'
            i += 2
        elif c == "\\" and i + 1 < len(body):
            out += escapes.get(body[i + 1], body[i + 1])
            i += 2
        else:
            out += c
            i += 1
    return out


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
        if any(s in style for s in PICTURE_STYLES):
            return "picture"
        return "line" if "SS_ETCHED" in style else "label"
    return cls


def statements(lines):
    """The script's lines with a statement continued on the next line (after a "," or "|") joined."""
    out, pending = [], ""
    for line in lines:
        s = line.strip()
        if pending:
            s = pending + " " + s
            pending = ""
        if s.endswith(",") or s.endswith("|"):
            pending = s
            continue
        out.append(s)
    if pending:
        out.append(pending)
    return out


def dialog_units(point_size):
    """Pixels per four horizontal and eight vertical dialog units, as the stand-in lays out a template."""
    h = max(1, (point_size * 96 + 36) // 72)
    return max(1, h // 2), h


def read_dialogs(root):
    """Every dialog template of resources/*.rc: {id: {caption, file, page, units, controls}}."""
    dialogs = {}
    for rc in sorted((root / "resources").glob("*.rc")):
        lines = statements(rc.read_text(encoding="utf-8").splitlines())
        defines = {}
        for line in lines:
            m = re.match(r"#define\s+(\w+)\s+(\S+)", line)
            if m:
                defines[m.group(1)] = m.group(2)
        current = None
        for s in lines:
            m = re.match(r"(\w+)\s+DIALOG(?:EX)?\b", s)
            if m:
                current = {"caption": "", "file": rc.name, "page": False, "units": dialog_units(9), "controls": []}
                dialogs[number(m.group(1), defines)] = current
                continue
            if current is None:
                continue
            if s.startswith("CAPTION"):
                current["caption"] = unquote(s[len("CAPTION"):].strip())
            elif s.startswith("STYLE"):
                current["page"] = "WS_CHILD" in s
            elif s.startswith("FONT"):
                current["units"] = dialog_units(int(split_args(s[len("FONT"):])[0]))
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
                x, y, w, h = (int(v, 0) for v in pos)
                kind = control_kind(keyword, cls, style)
                combo = kind == "combo"
                current["controls"].append({
                    "id": ident, "text": text, "kind": kind, "box": (x, y, w, h),
                    "hidden": "NOT WS_VISIBLE" in style, "disabled": re.search(r"(?<!NOT )WS_DISABLED", style) is not None,
                    "editable": combo and "CBS_DROPDOWNLIST" not in style,
                    "field": (x, y, w, min(h, COMBO_FIELD_HEIGHT)) if combo else (x, y, w, h),
                })
    return dialogs


def pixels(dialog, box):
    """A box in dialog units as client pixels (left, top, right, bottom), rounded as the platform's MulDiv."""
    bx, by = dialog["units"]
    x, y, w, h = box

    def scale(v, num, den):
        return (v * num * 2 + den) // (den * 2)

    left, top = scale(x, bx, 4), scale(y, by, 8)
    return left, top, left + scale(w, bx, 4), top + scale(h, by, 8)


def place_text(dialog, control, what):
    left, top, right, bottom = pixels(dialog, control["field"])
    if what == "centre":
        return f"{(left + right) // 2} {(top + bottom) // 2}"
    return f"x {left} to {right}, y {top} to {bottom}"


def label_beside(control, controls):
    """The text a user reads for a control without a caption of its own: the nearest label ending just left of
    it on its row, else a label just above it, else a check or radio ending just left of it, else the caption
    of the group box around it."""
    if control["kind"] not in NAMED_BY_NEIGHBOURS:
        return ""
    x, y, _, h = control["field"]
    others = [c for c in controls if c["text"].strip() and c is not control]

    def left_of(kinds):
        best = None
        for other in others:
            ox, oy, ow, oh = other["box"]
            gap = x - (ox + ow)
            if other["kind"] in kinds and abs((oy + oh / 2) - (y + h / 2)) <= 6 and -2 <= gap <= NEIGHBOUR_GAP:
                if best is None or gap < best[0]:
                    best = (gap, other["text"])
        return best

    def above():
        for other in others:
            ox, oy, ow, oh = other["box"]
            if other["kind"] == "label" and 0 <= y - (oy + oh) <= 6 and abs(ox - x) <= 4:
                return (0, other["text"])
        return None

    def group():
        best = None
        for other in others:
            ox, oy, ow, oh = other["box"]
            if other["kind"] == "group" and ox <= x < ox + ow and oy <= y < oy + oh:
                if best is None or ow * oh < best[0]:
                    best = (ow * oh, other["text"])
        return best

    best = left_of({"label"}) or above() or left_of({"check", "radio"}) or group()
    return best[1].strip() if best else ""


def read_notes(root):
    """scripts/dialog_controls.txt as sections: {template, opened_by, notes {id: (text, line)}, line}."""
    sections, current, last = [], None, None
    path = root / "scripts" / "dialog_controls.txt"
    for n, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        if raw[0] in " \t":
            if last is None:
                sys.exit(f"{path}:{n}: a continued line needs a line to continue")
            last[0].append(line)
            continue
        m = re.match(r"\[(\d+)\]\s*(.*)$", line)
        if m:
            current = {"template": int(m.group(1)), "opened_by": [m.group(2)] if m.group(2) else [], "notes": {},
                       "line": n}
            sections.append(current)
            last = (current["opened_by"], n)
            continue
        m = re.match(r"(-?\d+|IDOK|IDCANCEL):\s*(.*)$", line)
        if not m or current is None:
            sys.exit(f"{path}:{n}: expected \"[TEMPLATE] ...\", \"ID: meaning\" or an indented continuation")
        ident = STANDARD_IDS[m.group(1)] if m.group(1) in STANDARD_IDS else int(m.group(1))
        if ident in current["notes"]:
            sys.exit(f"{path}:{n}: control {ident} has a note already at line {current['notes'][ident][1]}")
        current["notes"][ident] = ([m.group(2)], n)
        last = current["notes"][ident]
    return sections, path


def cell(text):
    return text.replace("|", "\\|").replace("\n", " ")


def resolve(text, dialog, by_id, own, where):
    """The text with its place marks replaced by the controls' places."""
    def replace(m):
        ident = int(m.group(2)) if m.group(2) else own
        if ident is None or ident not in by_id:
            sys.exit(f"{where}: {m.group(0)} names no control of the template")
        return place_text(dialog, by_id[ident], m.group(1))
    return PLACE.sub(replace, text)


def tables(root):
    dialogs = read_dialogs(root)
    sections, notes_path = read_notes(root)
    out = []
    seen_templates = {}
    for section in sections:
        template = section["template"]
        where = f"{notes_path}:{section['line']}"
        if template in seen_templates:
            sys.exit(f"{where}: template {template} has a section already at line {seen_templates[template]}")
        seen_templates[template] = section["line"]
        if template not in dialogs:
            sys.exit(f"{where}: no dialog template {template} in resources/*.rc")
        dialog = dialogs[template]
        controls = dialog["controls"]
        by_id = {}
        for c in controls:
            by_id.setdefault(c["id"], c)
        for ident, (_, n) in section["notes"].items():
            if ident not in by_id:
                sys.exit(f"{notes_path}:{n}: dialog {template} ({dialog['file']}) has no control {ident}")
        if dialog["caption"]:
            out.append(f"### {dialog['caption']} (template {template})")
        else:
            out.append(f"### Template {template}, {'a page' if dialog['page'] else 'a window'} without a caption")
        out.append("")
        if section["opened_by"]:
            out.append(resolve(" ".join(section["opened_by"]), dialog, by_id, None, where))
            out.append("")
        rows, kinds, listed = [], [], set()
        for c in controls:
            note_lines, n = section["notes"].get(c["id"], ([], 0))
            note = resolve(" ".join(note_lines), dialog, by_id, c["id"], f"{notes_path}:{n}")
            if c["id"] < 0 or c["id"] in listed or (c["kind"] not in DRIVEN and not note):
                continue
            listed.add(c["id"])
            kind = c["kind"] + (" (editable)" if c["editable"] else "")
            states = [s for s, on in (("hidden", c["hidden"]), ("disabled", c["disabled"])) if on]
            if states:
                kind += ", " + " and ".join(states) + " at first"
            own = c["text"].strip() if c["kind"] not in ("list", "progress", "tab", "picture") else ""
            caption = own or label_beside(c, controls)
            rows.append(f"| {c['id']} | {kind} | {cell(caption)} | {cell(note)} |")
            if c["kind"] not in kinds:
                kinds.append(c["kind"])
        if not rows:
            out.append("It has no control a script drives by its ID.")
            out.append("")
            continue
        out.append("| ID | kind | caption | what a value means |")
        out.append("|---|---|---|---|")
        out.extend(rows)
        out.append("")
        out.append("Driven by " + "; ".join(f"{k}: {ACTIONS[k]}" for k in kinds if k in ACTIONS) + ".")
        out.append("")
    return "\n".join(out).rstrip("\n") + "\n"


def main(argv):
    root = pathlib.Path(__file__).resolve().parent.parent
    if "--root" in argv:
        at = argv.index("--root")
        if at + 1 >= len(argv):
            sys.exit("--root needs a folder")
        root = pathlib.Path(argv[at + 1]).resolve()
    doc = root / "docs" / "scripting.md"
    text = doc.read_text(encoding="utf-8")
    if text.count(BEGIN) != 1 or text.count(END) != 1 or text.index(BEGIN) > text.index(END):
        sys.exit(f"{doc}: the markers of the dialog-control tables are missing or out of order")
    head, rest = text.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    wanted = head + BEGIN + "\n\n" + tables(root) + "\n" + END + tail
    if "--check" in argv:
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
    sys.exit(main(sys.argv[1:]))
