#!/usr/bin/env python3
"""Marks inline code in the running text of a course with backticks: commands (npx, npm), calls
and member chains (page.getByRole('button'), test.extend), camelCase names, file names and
command-line flags. Titles, topics and headings are left alone, and so is any text that already
holds a backtick, so a text marked (or corrected) by hand keeps its marks. Review the result.
    tools/mark-inline-code.py assets/curriculum.json > marked.json
"""
import json, re, sys

FILE_EXT = r'(?:ts|js|mjs|json|yml|yaml|md|png|csv|txt|html|xml|sh|zip|pdf)'
IDENT = r'[A-Za-z_$][\w$]*'

def scan_code(text, i):
    """From i (an identifier start), take ident(.ident|(...)|[...])* ; return end or -1 when plain word."""
    m = re.compile(IDENT).match(text, i)
    if not m: return -1
    j = m.end(); codey = False
    while j < len(text):
        if text[j] == '.' and j + 1 < len(text) and re.match(r'[A-Za-z_$#]', text[j+1]):
            m = re.compile(r'#?' + IDENT).match(text, j+1); j = m.end(); codey = True
        elif text[j] == '(' or text[j] == '[':
            depth = 0; k = j; quote = None
            while k < len(text):
                c = text[k]
                if quote:
                    if c == quote: quote = None
                elif c in '\'"': quote = c
                elif c in '([{': depth += 1
                elif c in ')]}':
                    depth -= 1
                    if depth == 0: break
                k += 1
            if k >= len(text) or depth != 0: return -1 if not codey else j
            if text[j] == '[' and not codey: return -1
            j = k + 1; codey = True
        else:
            break
    return j if codey else -1

CAMEL = re.compile(r'(?<![\w$.`/-])[a-z][a-z0-9]*(?:[A-Z][a-z0-9]*)+(?![\w$`])')
FILENAME = re.compile(r'(?<![\w`])(?:[\w-]+/)*\.?[\w-]+(?:\.[\w-]+)*\.' + FILE_EXT + r'(?![\w`])')
FLAG = re.compile(r'(?<![\w`-])--[a-z][\w-]*(?:=[^\s,.;)]+)?')
STOP = set('in the and to with for then or on from a an is it that which when runs once again as at by of you your this but so if each every rather than instead before after because while until like not only also first later now there here what where who how does do did can will would should must may might has have had are was were be been turns good makes gives shows fails passes prints reports starts'.split())
def commands(text):
    for m in re.finditer(r'(?<![\w`])(?:npx|npm) ', text):
        pos = m.end(); end = m.end() - 1
        for tok in re.finditer(r'\S+', text[pos:]):
            t = tok.group()
            core = t.rstrip('.,;:)')
            if core.lower() in STOP or not re.fullmatch(r"[\w@./:=*'\"-]+", core or '-'):
                break
            end = pos + tok.start() + len(core)
            if core != t:
                break
        if end > m.end() - 1:
            yield (m.start(), end)

def mark(text):
    if '`' in text: return text
    spans = list(commands(text))
    i = 0
    while i < len(text):
        inside = next((b for a, b in spans if a <= i < b), None)
        if inside is not None:
            i = inside; continue
        if re.match(r'[A-Za-z_$]', text[i]) and (i == 0 or not re.match(r'[\w$.\'"/-]', text[i-1])):
            e = scan_code(text, i)
            if e > 0:
                # don't end on a sentence full stop
                while e > i and text[e-1] in '.,': e -= 1
                # part of something longer (a CSS selector, a hyphenated word): leave it
                before = text[i-1] if i > 0 else ' '
                after = text[e] if e < len(text) else ' '
                if before not in '->#' and after not in '-_#>':
                    spans.append((i, e))
                i = e; continue
            m = re.compile(r'[\w$]*').match(text, i); i = max(m.end(), i+1)
        else:
            i += 1
    found = []
    for rx in (FILENAME, FLAG, CAMEL):
        found += [m.span() for m in rx.finditer(text)]
    for s, e in found:
        if True:
            e2 = e
            while e2 > s and text[e2-1] in ' .,': e2 -= 1
            if any(not (e2 <= a or s >= b) for a, b in spans): continue
            spans.append((s, e2))
    spans.sort()
    out = []; pos = 0
    for s, e in spans:
        out.append(text[pos:s]); out.append('`' + text[s:e] + '`'); pos = e
    out.append(text[pos:])
    return ''.join(out)

course = json.load(open(sys.argv[1]))
changed = 0
def fix(obj, key):
    global changed
    if key in obj and isinstance(obj[key], str):
        new = mark(obj[key])
        if new != obj[key]: changed += 1; obj[key] = new
def fix_list(obj, key):
    global changed
    if key in obj:
        for i, t in enumerate(obj[key]):
            new = mark(t)
            if new != t: changed += 1; obj[key][i] = new
for d in course:
    for s in d['lesson']: fix(s, 'p')
    for q in d['quiz']: fix(q, 'q'); fix(q, 'why'); fix_list(q, 'options')
    fix(d['exercise'], 'task'); fix_list(d['exercise'], 'steps')
    pr = d.get('practice', {})
    for f in pr.get('fill', []): fix(f, 'prompt'); fix(f, 'why')
    for t in pr.get('tasks', []):
        fix(t, 'scenario'); fix_list(t, 'steps'); fix_list(t, 'hints'); fix_list(t, 'checks')
sys.stderr.write(f'{changed} texts changed\n')
json.dump(course, sys.stdout, indent=2, ensure_ascii=False)
sys.stdout.write('\n')
