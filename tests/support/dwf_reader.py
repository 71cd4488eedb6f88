#!/usr/bin/env python3
"""A reader of classic single-file DWF (the W2D opcode stream of versions 00.55 to 06.00 in its ASCII forms),
written from the published opcode reference, not from our writer.

    dwf_reader.py FILE.dwf [--dpi N --lines LINES.png --fills FILLS.png]

Prints what the file holds, one item a line, fields separated by tabs:
    version <V>
    paper   <width mm> <height mm>
    count   <lines> <polylines> <contour sets> <texts>
    text    <x mm> <y mm> <font> <height mm> <rotation degrees> <width scale> <r,g,b> <string>
and, when asked, draws the line work (lines and polylines at their weights) and the fills (contour sets by the
odd-even rule) in their colours on white paper at the given resolution. Exits 1 with the reason on an opcode it
does not know or operands that do not follow the reference.

Opcodes read (logical coordinates are 32-bit integers, y upwards):
    single byte   L x1,y1 x2,y2         a line
                  P n x1,y1 ... xn,yn   a polyline (a filled polygon while fill mode is on)
                  C n                   the current colour: index n into the colour map
                  F / f                 fill mode on / off
                  V / v                 visibility on / off
    extended      (DWF Vmm.nn)          the file's header, the first thing in it
                  (EndOfDWF)            the end; nothing after it is read
                  (Units "name" ((4 x 4 matrix)))        application units to logical units
                  (PlotInfo show|hide rot in|mm w h x0,y0 x1,y1 ((4 x 4 matrix)))
                                                          the paper, and logical units to paper units
                  (Color r,g,b,a)       the current colour as RGBA
                  (ColorMap n r,g,b,a ...)               the colour map
                  (LineWeight n)        the current line weight in logical units
                  (ContourSet k n1 ... nk points ...)    k contours, all their points after their counts; filled
                  (Font (Name s) (Height n) (Rotation n) (WidthScale n) ...)
                                        the current font: height in logical units, rotation in 65536ths of a
                                        turn, width scale in 1024ths; options not named keep their values
                  (Text x,y s [...])    a text in the current font, its baseline starting at x,y
    strings       "..." or '...' (ASCII), or {<4-byte little-endian byte count><UTF-16LE units>}
    any other extended opcode is skipped whole, as the reference asks of a reader that does not know it;
    an extended binary opcode {<4-byte size>...} is skipped by its size.
"""

import math
import struct
import sys


class DwfError(Exception):
    pass


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def peek(self):
        return self.data[self.at:self.at + 1]

    def skip_space(self):
        while self.at < len(self.data) and self.data[self.at] in b' \t\r\n':
            self.at += 1

    def token(self):
        """A run of characters up to white space or a parenthesis."""
        self.skip_space()
        start = self.at
        while self.at < len(self.data) and self.data[self.at] not in b' \t\r\n()':
            self.at += 1
        if start == self.at:
            raise DwfError('an operand is missing at byte %d' % start)
        return self.data[start:self.at].decode('ascii')

    def integer(self):
        return self.number(int, 'an integer')

    def number(self, kind=float, name='a number'):
        text = self.token()
        try:
            return kind(text)
        except ValueError:
            raise DwfError('%r is not %s (byte %d)' % (text, name, self.at))

    def point(self):
        text = self.token()
        parts = text.split(',')
        if len(parts) != 2:
            raise DwfError('%r is not a point x,y (byte %d)' % (text, self.at))
        try:
            return int(parts[0]), int(parts[1])
        except ValueError:
            raise DwfError('%r is not a logical point (byte %d)' % (text, self.at))

    def string(self):
        self.skip_space()
        c = self.peek()
        if c in (b'"', b"'"):
            end = self.data.find(c, self.at + 1)
            if end < 0:
                raise DwfError('a string is not closed')
            text = self.data[self.at + 1:end].decode('ascii')
            self.at = end + 1
            return text
        if c == b'{':
            if self.at + 5 > len(self.data):
                raise DwfError('a Unicode string is cut short')
            (size,) = struct.unpack('<I', self.data[self.at + 1:self.at + 5])
            body = self.data[self.at + 5:self.at + 5 + size]
            if len(body) != size or size % 2 or self.data[self.at + 5 + size:self.at + 6 + size] != b'}':
                raise DwfError('a Unicode string does not hold its count of bytes')
            self.at += 6 + size
            return body.decode('utf-16-le')
        return self.token()

    def matrix(self):
        """((a,b,c,d),(e,f,g,h),(i,j,k,l),(m,n,o,p)), rows in order."""
        self.skip_space()
        start = self.at
        depth = 0
        while self.at < len(self.data):
            ch = self.data[self.at]
            self.at += 1
            if ch == ord('('):
                depth += 1
            elif ch == ord(')'):
                depth -= 1
                if depth == 0:
                    break
        text = self.data[start:self.at].decode('ascii').replace(' ', '')
        rows = [r.strip('(),') for r in text.split('),(')]
        try:
            values = [[float(v) for v in row.split(',')] for row in rows]
        except ValueError:
            raise DwfError('%r is not a matrix' % text)
        if len(values) != 4 or any(len(r) != 4 for r in values):
            raise DwfError('%r is not a 4 x 4 matrix' % text)
        return values

    def close(self, name):
        self.skip_space()
        if self.peek() != b')':
            raise DwfError('(%s ...) holds more than the reference gives it, at byte %d' % (name, self.at))
        self.at += 1

    def skip_to_close(self):
        """Skips the rest of an extended opcode, nested parentheses and strings included."""
        depth = 1
        while self.at < len(self.data) and depth > 0:
            c = self.peek()
            if c in (b'"', b"'", b'{'):
                self.string()
                continue
            if c == b'(':
                depth += 1
            elif c == b')':
                depth -= 1
            self.at += 1
        if depth:
            raise DwfError('an extended opcode is not closed')


class Drawing:
    def __init__(self):
        self.version = None
        self.paper = None          # millimetres
        self.to_paper = None       # logical units to millimetres
        self.colour = (0, 0, 0)
        self.colour_map = [(0, 0, 0)] * 256
        self.weight = 0
        self.fill = False
        self.visible = True
        self.font = {'name': '', 'height': 0, 'rotation': 0, 'width_scale': 1024}
        self.lines = []            # (points, weight, colour)
        self.polylines = 0
        self.polygons = []         # (contours, colour)
        self.contour_sets = 0
        self.texts = []

    def mm(self, p):
        if self.to_paper is None:
            raise DwfError('a drawing opcode before (PlotInfo ...): its coordinates have no paper')
        m = self.to_paper
        return (m[0][0] * p[0] + m[0][1] * p[1] + m[0][3], m[1][0] * p[0] + m[1][1] * p[1] + m[1][3])


def read_font(reader, drawing):
    while True:
        reader.skip_space()
        c = reader.peek()
        if c == b')':
            reader.at += 1
            return
        if c != b'(':
            raise DwfError('a font option is not in parentheses, at byte %d' % reader.at)
        reader.at += 1
        option = reader.token()
        if option == 'Name':
            drawing.font['name'] = reader.string()
        elif option == 'Height':
            drawing.font['height'] = reader.integer()
        elif option == 'Rotation':
            drawing.font['rotation'] = reader.integer()
        elif option == 'WidthScale':
            drawing.font['width_scale'] = reader.integer()
        else:
            reader.skip_to_close()
            continue
        reader.close(option)


def read_extended(reader, drawing):
    name = reader.token()
    if name == 'DWF':
        raise DwfError('a second header at byte %d' % reader.at)
    if name == 'EndOfDWF':
        reader.close(name)
        return False
    if name == 'Units':
        reader.string()
        reader.matrix()
    elif name == 'PlotInfo':
        shown = reader.token()
        if shown not in ('show', 'hide'):
            raise DwfError('PlotInfo shows %r' % shown)
        reader.integer()
        units = reader.token()
        if units not in ('in', 'mm'):
            raise DwfError('PlotInfo in %r' % units)
        scale = 25.4 if units == 'in' else 1.0
        width, height = reader.number(), reader.number()
        reader.token()
        reader.token()
        m = reader.matrix()
        drawing.paper = (width * scale, height * scale)
        drawing.to_paper = [[v * scale for v in row] for row in m]
    elif name == 'Color':
        values = reader.token().split(',')
        if len(values) != 4:
            raise DwfError('(Color %s) is not r,g,b,a' % ','.join(values))
        drawing.colour = tuple(int(v) for v in values[:3])
    elif name == 'ColorMap':
        count = reader.integer()
        for i in range(count):
            r, g, b, a = (int(v) for v in reader.token().split(','))
            if i < 256:
                drawing.colour_map[i] = (r, g, b)
    elif name == 'LineWeight':
        drawing.weight = reader.integer()
    elif name == 'ContourSet':
        k = reader.integer()
        counts = [reader.integer() for _ in range(k)]
        contours = [[drawing.mm(reader.point()) for _ in range(n)] for n in counts]
        drawing.contour_sets += 1
        if drawing.visible:
            drawing.polygons.append((contours, drawing.colour))
    elif name == 'Font':
        read_font(reader, drawing)
        return True
    elif name == 'Text':
        position = drawing.mm(reader.point())
        text = reader.string()
        reader.skip_space()
        if reader.peek() != b')':
            reader.skip_to_close()
        else:
            reader.at += 1
        f = drawing.font
        height = abs(drawing.mm((0, f['height']))[1] - drawing.mm((0, 0))[1])
        drawing.texts.append((position, f['name'], height, f['rotation'] * 360.0 / 65536, f['width_scale'] / 1024.0,
                              drawing.colour, text))
        return True
    else:
        reader.skip_to_close()
        return True
    reader.close(name)
    return True


def read(data):
    drawing = Drawing()
    if not data.startswith(b'(DWF V'):
        raise DwfError('no DWF header')
    end = data.find(b')')
    drawing.version = data[6:end].decode('ascii')
    reader = Reader(data)
    reader.at = end + 1
    while True:
        reader.skip_space()
        if reader.at >= len(data):
            raise DwfError('the file ends without (EndOfDWF)')
        c = reader.peek()
        reader.at += 1
        if c == b'(':
            if not read_extended(reader, drawing):
                return drawing
        elif c == b'{':
            (size,) = struct.unpack('<I', data[reader.at:reader.at + 4])
            reader.at += 4 + size
        elif c == b'L':
            a, b = drawing.mm(reader.point()), drawing.mm(reader.point())
            if drawing.visible:
                drawing.lines.append(([a, b], drawing.weight, drawing.colour))
        elif c == b'P':
            n = reader.integer()
            points = [drawing.mm(reader.point()) for _ in range(n)]
            drawing.polylines += 1
            if drawing.visible:
                if drawing.fill:
                    drawing.polygons.append(([points], drawing.colour))
                else:
                    drawing.lines.append((points, drawing.weight, drawing.colour))
        elif c == b'C':
            index = reader.integer()
            if not 0 <= index < 256:
                raise DwfError('colour index %d' % index)
            drawing.colour = drawing.colour_map[index]
        elif c in (b'F', b'f'):
            drawing.fill = c == b'F'
        elif c in (b'V', b'v'):
            drawing.visible = c == b'V'
        else:
            raise DwfError('unknown opcode %r at byte %d' % (c, reader.at - 1))


def draw(drawing, dpi, lines_png, fills_png):
    from PIL import Image, ImageChops, ImageDraw
    scale = dpi / 25.4
    # The paper's top-left corner is the picture's; the last column and row hold what is left of the paper.
    size = (math.ceil(drawing.paper[0] * scale), math.ceil(drawing.paper[1] * scale))

    def px(p):
        return (p[0] * scale, (drawing.paper[1] - p[1]) * scale)

    if lines_png:
        page = Image.new('RGB', size, (255, 255, 255))
        pen = ImageDraw.Draw(page)
        for points, weight, colour in drawing.lines:
            width = max(1, int(round(abs(drawing.mm((weight, 0))[0] - drawing.mm((0, 0))[0]) * scale)))
            pen.line([px(p) for p in points], fill=colour, width=width, joint='curve')
        page.save(lines_png)
    if fills_png:
        page = Image.new('RGB', size, (255, 255, 255))
        for contours, colour in drawing.polygons:
            xs = [px(p)[0] for c in contours for p in c]
            ys = [px(p)[1] for c in contours for p in c]
            x0, y0 = max(0, int(min(xs)) - 1), max(0, int(min(ys)) - 1)
            x1, y1 = min(size[0], int(max(xs)) + 2), min(size[1], int(max(ys)) + 2)
            if x1 <= x0 or y1 <= y0:
                continue
            # Odd-even: each contour flips what it covers.
            mask = Image.new('1', (x1 - x0, y1 - y0), 0)
            for contour in contours:
                one = Image.new('1', mask.size, 0)
                ImageDraw.Draw(one).polygon([(x - x0, y - y0) for x, y in map(px, contour)], fill=1)
                mask = ImageChops.logical_xor(mask, one)
            page.paste(colour, (x0, y0, x1, y1), mask)
        page.save(fills_png)


def main(argv):
    args = argv[1:]
    options = {}
    while len(args) > 1 and args[-2].startswith('--'):
        options[args[-2]] = args[-1]
        args = args[:-2]
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    with open(args[0], 'rb') as f:
        data = f.read()
    try:
        drawing = read(data)
    except (DwfError, struct.error, UnicodeDecodeError) as e:
        print('dwf_reader: %s' % e, file=sys.stderr)
        return 1
    if drawing.paper is None:
        print('dwf_reader: no (PlotInfo ...): the paper is not known', file=sys.stderr)
        return 1
    print('version\t%s' % drawing.version)
    print('paper\t%.2f\t%.2f' % drawing.paper)
    print('count\t%d\t%d\t%d\t%d' % (sum(1 for l in drawing.lines if len(l[0]) == 2), drawing.polylines,
                                     drawing.contour_sets, len(drawing.texts)))
    for (x, y), font, height, rotation, width, colour, text in drawing.texts:
        print('text\t%.2f\t%.2f\t%s\t%.3f\t%.2f\t%.3f\t%d,%d,%d\t%s' % (x, y, font, height, rotation, width,
                                                                      colour[0], colour[1], colour[2], text))
    if '--dpi' in options:
        draw(drawing, float(options['--dpi']), options.get('--lines'), options.get('--fills'))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
