// Writes the reference tokens for the lexer test: every code text of a course, scanned by the
// TypeScript compiler's own scanner (tests/ts/node_modules, installed by `make deps`).
//   node tools/ts-tokens.mjs assets/curriculum.json > tests/core/data/ts-tokens.json
//
// Where a "/" starts a regular expression and where a "}" closes a template substitution
// depends on the grammar, so the text is parsed first and the scanner is told to rescan at
// exactly the places where the parser found a regular expression or a template continuation.
//
// Output: {"texts": [{"at": key path, "fnv": FNV-1a of the UTF-8 text, "tokens": "..."}]}, the
// tokens being "<kind><gap>,<length>" separated by spaces: gap from the end of the previous token
// (UTF-16 code units), kinds i identifier (contextual words included), k reserved word,
// p #private name, s string, t template, h template head, m middle, e tail, n number, r regular
// expression, c line comment, b block comment, u unknown. Punctuation and white space are left out.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '..', 'tests', 'ts', 'package.json'));
const ts = require('typescript');
const K = ts.SyntaxKind;

function codeTexts(course) {
  const texts = [];
  course.forEach((day, d) => {
    const at = `days[${d}]`;
    (day.lesson ?? []).forEach((s, i) => {
      if (typeof s.code === 'string') texts.push([`${at}.lesson[${i}].code`, s.code]);
    });
    if (typeof day.exercise?.solution === 'string') texts.push([`${at}.exercise.solution`, day.exercise.solution]);
    (day.practice?.fill ?? []).forEach((f, i) => texts.push([`${at}.practice.fill[${i}].code`, f.code]));
    (day.practice?.tasks ?? []).forEach((t, i) => texts.push([`${at}.practice.tasks[${i}].solution`, t.solution]));
  });
  return texts;
}

function fnv(text) {
  let h = 0x811c9dc5;
  for (const byte of Buffer.from(text, 'utf8')) {
    h ^= byte;
    h = Math.imul(h, 0x01000193) >>> 0;
  }
  return h.toString(16).padStart(8, '0');
}

// Positions where the parser saw a regular expression, and "}" that continue a template.
function grammarPositions(text) {
  const source = ts.createSourceFile('x.ts', text, ts.ScriptTarget.Latest, true, ts.ScriptKind.TS);
  const regex = new Set();
  const templateContinue = new Set();
  const visit = node => {
    if (node.kind === K.RegularExpressionLiteral) regex.add(node.getStart(source));
    if (node.kind === K.TemplateMiddle || node.kind === K.TemplateTail) templateContinue.add(node.getStart(source));
    ts.forEachChild(node, visit);
  };
  visit(source);
  return { regex, templateContinue };
}

function letter(kind) {
  if ((kind >= K.FirstReservedWord && kind <= K.LastReservedWord)
      || (kind >= K.FirstFutureReservedWord && kind <= K.LastFutureReservedWord)) return 'k';
  if (kind === K.Identifier || (kind >= K.FirstKeyword && kind <= K.LastKeyword)) return 'i';
  switch (kind) {
    case K.PrivateIdentifier: return 'p';
    case K.StringLiteral: return 's';
    case K.NoSubstitutionTemplateLiteral: return 't';
    case K.TemplateHead: return 'h';
    case K.TemplateMiddle: return 'm';
    case K.TemplateTail: return 'e';
    case K.NumericLiteral: case K.BigIntLiteral: return 'n';
    case K.RegularExpressionLiteral: return 'r';
    case K.SingleLineCommentTrivia: return 'c';
    case K.MultiLineCommentTrivia: return 'b';
    case K.Unknown: return 'u';
    default: return null;  // punctuation, white space, line breaks
  }
}

function tokens(text) {
  const { regex, templateContinue } = grammarPositions(text);
  const scanner = ts.createScanner(ts.ScriptTarget.Latest, /* skipTrivia */ false, ts.LanguageVariant.Standard, text);
  const out = [];
  let end = 0;
  for (let kind = scanner.scan(); kind !== K.EndOfFileToken; kind = scanner.scan()) {
    const start = scanner.getTokenStart();
    if ((kind === K.SlashToken || kind === K.SlashEqualsToken) && regex.has(start)) kind = scanner.reScanSlashToken();
    if (kind === K.CloseBraceToken && templateContinue.has(start)) kind = scanner.reScanTemplateToken(false);
    const l = letter(kind);
    if (l === null) continue;
    const tokenEnd = scanner.getTokenEnd();
    out.push(`${l}${start - end},${tokenEnd - start}`);
    end = tokenEnd;
  }
  return out.join(' ');
}

const course = JSON.parse(readFileSync(process.argv[2], 'utf8'));
const texts = codeTexts(course).map(([at, text]) => ({ at, fnv: fnv(text), tokens: tokens(text) }));
process.stdout.write('{"generator": "tools/ts-tokens.mjs", "typescript": ' + JSON.stringify(ts.version) + ', "texts": [\n'
  + texts.map(t => JSON.stringify(t)).join(',\n') + '\n]}\n');
