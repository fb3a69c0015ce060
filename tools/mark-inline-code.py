#!/usr/bin/env python3
"""Marks inline code in the running text of a course with backticks: commands (npx, npm), calls
and member chains (page.getByRole('button'), test.extend), camelCase names, file names and
command-line flags. A call's leading await or assignment joins its mark ("`await page.goto('/')`"),
an option keeps a value that looks like one ("`--workers 4`", "`--grep @smoke`"), a command stops
before the prose that follows it, and e-mail domains and names such as macOS stay plain. Titles, topics and headings are left alone, and so is any text that already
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

CAMEL = re.compile(r'(?<![\w$.`/@-])[a-z][a-z0-9]*(?:[A-Z][a-z0-9]*)+(?![\w$`])')
FILENAME = re.compile(r'(?<![\w`])(?:[\w-]+/)*\.?[\w-]+(?:\.[\w-]+)*\.' + FILE_EXT + r'(?![\w`])')
# An option with its value: "--workers=4", and "--workers 4", "--grep @smoke", "--shard 2/4",
# "--project firefox" for the options that take one; --trace takes only its modes.
VALUE_FLAGS = 'browser config grep grep-invert max-failures output project repeat-each reporter retries shard tag timeout workers'.split()
# A value after a space is a number, a tag, a fraction or a pattern (2, @smoke, 2/4, '*.ts'), or
# one of the names the options take; any other word is the sentence going on ("--grep filters").
VALUE_WORDS = 'firefox chromium webkit list line dot junit html json setup signed-in signed-out visual mobile'.split()
FLAG_VALUE = r"(?:[\w@/.*'-]*[\d@/*'][\w@/.*'-]*|(?:" + '|'.join(map(re.escape, VALUE_WORDS)) + r')\b)'
FLAG = re.compile(r'(?<![\w`-])--(?:trace(?:[ =](?:on|off|retain-on-failure|on-first-retry)\b)?'
                  r'|(?:' + '|'.join(map(re.escape, VALUE_FLAGS)) + r')(?: ' + FLAG_VALUE + r'|=[^\s,;)]*[^\s,.;)])?'
                  r'|[a-z][\w-]*(?:=[^\s,.;)]+)?)')
# Words that end a command: the prose that follows it ("npm ci installs exactly the versions").
STOP = set('in the and to with for then or on from a an is it that which when runs once again as at by of you your this but so if each every rather than instead before after because while until like not only also first later now there here what where who how does do did can will would should must may might has have had are was were be been turns good makes gives shows fails passes prints reports starts ends installs exactly still using reads skips followed opens cache download keeps selects limits picks divides records'.split())
# Words that look like camelCase but are names, not code.
NOT_CODE = {'macOS', 'iOS', 'iPhone', 'iPad', 'eBay', 'npm'}
def commands(text):
    for m in re.finditer(r'(?<![\w`])(?:npx|npm) ', text):
        pos = m.end(); end = m.end() - 1; prev = ''
        for tok in re.finditer(r'\S+', text[pos:]):
            t = tok.group()
            core = t.rstrip('.,;:)')
            value = prev.startswith('--') and prev[2:] in VALUE_FLAGS + ['trace']
            if (core.lower() in STOP and not value) or not re.fullmatch(r"[\w@./:=*'\"-]+", core or '-'):
                break
            prev = core
            end = pos + tok.start() + len(core)
            if core != t:
                break
        if end > m.end() - 1:
            yield (m.start(), end)

LEAD = re.compile(r'(?:(?:const|let|var)\s+[\w$]+\s*=\s*(?:await\s+)?|await\s+)$')
def widen(text, s, e):
    """A call's leading await, or an assignment of it, belongs to the mark: "`await page.goto('/')`",
    "`const items = page.getByRole('listitem')`". A call bracket left right after it joins too."""
    m = LEAD.search(text, 0, s)
    if m and (m.start() == 0 or not re.match(r'[\w$.]', text[m.start()-1])):
        s = m.start()
    if e < len(text) and text[e] == '(' and text[s:e].count('(') == 0 and (e + 1 == len(text) or text[e+1] in ' ,.;'):
        e += 1
    return (s, e)

def merge_options(text, spans):
    """Options next to each other on one command line are one mark: "`--workers 4 --repeat-each 3`"."""
    out = []
    for s, e in spans:
        if out and text[out[-1][1]:s] == ' ' and text[s:s+2] == '--' and text[out[-1][0]:out[-1][0]+2] == '--':
            out[-1] = (out[-1][0], e)
        else:
            out.append((s, e))
    return out

def mark(text):
    if '`' in text: return text
    spans = list(commands(text))
    i = 0
    while i < len(text):
        inside = next((b for a, b in spans if a <= i < b), None)
        if inside is not None:
            i = inside; continue
        if re.match(r'[A-Za-z_$]', text[i]) and (i == 0 or not re.match(r'[\w$.\'"/@+-]', text[i-1])):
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
        found += [m.span() for m in rx.finditer(text) if m.group() not in NOT_CODE]
    for s, e in found:
        if True:
            e2 = e
            while e2 > s and text[e2-1] in ' .,': e2 -= 1
            if any(not (e2 <= a or s >= b) for a, b in spans): continue
            spans.append((s, e2))
    spans = [widen(text, s, e) for s, e in sorted(spans)]
    spans = merge_options(text, spans)
    out = []; pos = 0
    for s, e in spans:
        out.append(text[pos:s]); out.append('`' + text[s:e] + '`'); pos = e
    out.append(text[pos:])
    return ''.join(out)

def main(path):
    course = json.load(open(path))
    changed = 0
    def fix(obj, key):
        nonlocal changed
        if key in obj and isinstance(obj[key], str):
            new = mark(obj[key])
            if new != obj[key]: changed += 1; obj[key] = new
    def fix_list(obj, key):
        nonlocal changed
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

if __name__ == '__main__':
    main(sys.argv[1])
