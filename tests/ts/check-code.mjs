// Type-checks every code text of a course file with the TypeScript compiler in strict mode,
// against the declared API of the `quorvel` runner (types/quorvel) and the Node.js types:
// lesson samples, mini project solutions, practice task solutions, and each fill-in with
// every accepted answer put into its gap. Prints each error with where it stands and exits 1
// when there is any. A call whose promise is dropped (a missing await) counts as an error too.
//   node check-code.mjs COURSE_FILE
//
// How a code text becomes files:
// - A line "// path/name.ext" or "// path/name.ext: remark" at the start of a line begins a
//   new file of that name; text before the first such line is the file tests/sample.test.ts.
//   So a solution made of several files is checked as those files, importing each other.
// - A relative import that the text's own files do not satisfy is taken from the latest file
//   of that path shown earlier in the course (or, failing that, later in the same day), the
//   way a learner's project keeps the files of earlier days.
// - A fill-in is usually a fragment. When its code imports nothing, the runner's exports are
//   imported before it (test, expect, defineConfig and the types Page, Locator, ApiClient, and
//   scanA11y). When it also declares no test, hook or fixture (no "test(", "it(", "test.x(" and
//   no "async ({", no export), it is a test body: it is checked inside a test that receives the page,
//   context and api fixtures. Every other name it uses must be declared in its own code.
// What is not TypeScript is recognised and checked as what it is, or skipped:
// - a file named *.json, or a text whose code (leading // comment lines aside) parses as JSON,
//   must parse as JSON;
// - a file named *.sh, *.yml, *.yaml, *.txt, *.csv or *.md, or a text whose first code line
//   starts a shell command (npx, npm, node, git, cd, $, or VAR=value), is skipped.
// Everything else is TypeScript. A file without import or export gets "export {}" appended,
// so that texts do not share one global scope.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';

const here = path.dirname(fileURLToPath(import.meta.url));
const course = JSON.parse(readFileSync(process.argv[2], 'utf8'));

const HEADER = /^\/\/ ((?:[\w.-]+\/)*[\w-]+(?:\.[\w-]+)*\.(?:ts|js|mjs|json|sh|yml|yaml|txt|csv|md))(?::.*)?$/;
const SKIPPED = /\.(sh|yml|yaml|txt|csv|md)$/;
const SHELL = /^(\$ |npx |npm |node |git |cd |[A-Z_][A-Z0-9_]*=\S*( |$))/;
const PRELUDE = "import { test, expect, defineConfig, type Page, type Locator, type ApiClient } from 'quorvel'; "
  + "import { scanA11y } from 'quorvel/a11y';\n";
const BODY_START = "test('fill-in', async ({ page, context, api }) => {\n";
const BODY_END = '\n});';
const DECLARES_TEST = /\b(test|it)(\.\w+)*\s*\(|async\s*\(\s*\{|^export\s/m;

function splitFiles(text) {
  const files = [];
  let current = { name: 'tests/sample.test.ts', lines: [], firstLine: 1 };
  text.split('\n').forEach((line, i) => {
    const m = HEADER.exec(line);
    if (m) {
      if (current.lines.some(l => l.trim() !== '')) files.push(current);
      current = { name: m[1], lines: [line], firstLine: i + 1 };
    } else {
      current.lines.push(line);
    }
  });
  if (current.lines.some(l => l.trim() !== '')) files.push(current);
  return files.map(f => ({ name: f.name, text: f.lines.join('\n'), firstLine: f.firstLine }));
}

function codeLines(text) {
  return text.split('\n').filter(l => l.trim() !== '' && !l.trim().startsWith('//'));
}

// 'ts', 'json' or 'skip' for one file of a text.
function kindOf(file) {
  if (file.name.endsWith('.json')) return 'json';
  if (SKIPPED.test(file.name)) return 'skip';
  const code = codeLines(file.text);
  if (code.length && SHELL.test(code[0].trim())) return 'skip';
  if (code.length && /^[[{]/.test(code[0].trim())) {
    try { JSON.parse(code.join('\n')); return 'json'; } catch { /* TypeScript after all */ }
  }
  return 'ts';
}

// Every code text of the course, in course order, as units of files.
const units = [];
for (const day of course) {
  const at = `day ${day.day}`;
  const add = (where, text, fragment = false) => {
    let files = splitFiles(text);
    if (fragment && !/^\s*import\s/m.test(text)) {
      files = files.map(f => DECLARES_TEST.test(f.text)
        ? { ...f, text: PRELUDE + f.text, firstLine: f.firstLine - 1 }
        : { ...f, text: PRELUDE + BODY_START + f.text + BODY_END, firstLine: f.firstLine - 2 });
    }
    units.push({ where, day: day.day, files });
  };
  (day.lesson ?? []).forEach((s, i) => { if (typeof s.code === 'string') add(`${at} lesson[${i}].code`, s.code); });
  if (day.exercise?.solution) add(`${at} exercise.solution`, day.exercise.solution);
  (day.practice?.tasks ?? []).forEach((t, i) => add(`${at} tasks[${i}].solution`, t.solution));
  (day.practice?.fill ?? []).forEach((f, i) => (f.answers ?? []).forEach((a, j) =>
    add(`${at} fill[${i}] with answers[${j}]`, f.code.replace('____', () => a), true)));
}

// Files shown so far, by path, for relative imports across texts.
const shown = new Map(); // path -> [{ index, day, text }]
units.forEach((u, index) => u.files.forEach(f => {
  if (!shown.has(f.name)) shown.set(f.name, []);
  shown.get(f.name).push({ index, day: u.day, text: f.text });
}));

function borrowed(name, unitIndex) {
  const versions = shown.get(name) ?? [];
  const before = versions.filter(v => v.index < unitIndex);
  if (before.length) return before[before.length - 1];
  return versions.find(v => v.index > unitIndex && v.day === units[unitIndex].day);
}

const ROOT = '/course';
const virtual = new Map(); // absolute file name -> text
const origin = new Map(); // absolute file name -> { where, name, firstLine }
let failed = 0;
const report = (where, message) => { console.log(`${where}: ${message}`); };
const failedUnits = new Set();

function relativeImports(text) {
  const found = [];
  const re = /(?:import|export)\s[^'"]*?from\s+['"](\.{1,2}\/[^'"]+)['"]|import\(\s*['"](\.{1,2}\/[^'"]+)['"]\s*\)/g;
  for (let m; (m = re.exec(text));) found.push(m[1] ?? m[2]);
  return found;
}

let tsCount = 0;
units.forEach((u, index) => {
  const dir = `${ROOT}/u${index}`;
  const mine = new Set(u.files.map(f => f.name));
  const queue = [];
  for (const f of u.files) {
    const kind = kindOf(f);
    if (kind === 'skip') continue;
    if (kind === 'json') {
      try { JSON.parse(codeLines(f.text).join('\n')); } catch (e) {
        report(`${u.where} (${f.name})`, `not valid JSON: ${e.message}`);
        failedUnits.add(u.where);
      }
      continue;
    }
    queue.push({ name: f.name, text: f.text, firstLine: f.firstLine, where: u.where });
  }
  const placed = new Set();
  while (queue.length) {
    const f = queue.shift();
    if (placed.has(f.name)) continue;
    placed.add(f.name);
    const text = /^\s*(import|export)\s/m.test(f.text) ? f.text : `${f.text}\nexport {};`;
    const abs = `${dir}/${f.name}`;
    virtual.set(abs, text);
    origin.set(abs, { where: f.where, name: f.name, firstLine: f.firstLine });
    tsCount += 1;
    for (const specifier of relativeImports(f.text)) {
      const target = path.posix.normalize(path.posix.join(path.posix.dirname(f.name), specifier));
      for (const candidate of [`${target}.ts`, `${target}/index.ts`, target]) {
        if (mine.has(candidate) || placed.has(candidate)) break;
        const other = borrowed(candidate, index);
        if (other) {
          queue.push({ name: candidate, text: other.text, firstLine: 1,
                       where: `${u.where} (borrowed ${candidate} from ${units[other.index].where})` });
          break;
        }
      }
    }
  }
});

const options = {
  strict: true,
  noEmit: true,
  target: ts.ScriptTarget.ES2022,
  module: ts.ModuleKind.ESNext,
  moduleResolution: ts.ModuleResolutionKind.Bundler,
  lib: ['lib.es2022.d.ts'],
  types: ['node'],
  typeRoots: [path.join(here, 'node_modules/@types')],
  baseUrl: here,
  paths: {
    quorvel: ['types/quorvel/index.d.ts'],
    'quorvel/a11y': ['types/quorvel/a11y.d.ts'],
  },
  skipLibCheck: true,
};

const host = ts.createCompilerHost(options);
const realFileExists = host.fileExists.bind(host);
const realReadFile = host.readFile.bind(host);
const realGetSourceFile = host.getSourceFile.bind(host);
const realDirectoryExists = host.directoryExists?.bind(host);
host.fileExists = f => virtual.has(f) || realFileExists(f);
host.readFile = f => virtual.get(f) ?? realReadFile(f);
host.directoryExists = d => [...virtual.keys()].some(f => f.startsWith(`${d}/`)) || (realDirectoryExists ? realDirectoryExists(d) : true);
host.getSourceFile = (f, languageVersion, onError) => {
  const text = virtual.get(f);
  if (text !== undefined) return ts.createSourceFile(f, text, languageVersion, true, ts.ScriptKind.TS);
  return realGetSourceFile(f, languageVersion, onError);
};

const program = ts.createProgram([...virtual.keys()], options, host);
for (const d of [...program.getOptionsDiagnostics(), ...program.getGlobalDiagnostics()]) {
  report('compiler', ts.flattenDiagnosticMessageText(d.messageText, ' '));
  failed += 1;
}
for (const d of ts.getPreEmitDiagnostics(program)) {
  if (!d.file) continue;
  const o = origin.get(d.file.fileName);
  const { line, character } = d.file.getLineAndCharacterOfPosition(d.start ?? 0);
  const where = o ? `${o.where} ${o.name}:${line + o.firstLine}:${character + 1}` : `${d.file.fileName}:${line + 1}`;
  report(where, ts.flattenDiagnosticMessageText(d.messageText, ' '));
  failedUnits.add(o ? o.where : d.file.fileName);
}
// A promise that is neither awaited, returned, assigned nor passed on is dropped: the test
// races ahead of the step. tsc accepts that, so it is looked for here, in the files of the
// course (not in the declarations).
const checker = program.getTypeChecker();
function isPromise(node) {
  const type = checker.getTypeAtLocation(node);
  return type.getProperty('then') !== undefined && type.getProperty('catch') !== undefined;
}
for (const file of program.getSourceFiles()) {
  const o = origin.get(file.fileName);
  if (!o) continue;
  const visit = (node) => {
    if (ts.isExpressionStatement(node) && ts.isCallExpression(node.expression) && isPromise(node.expression)) {
      const { line, character } = file.getLineAndCharacterOfPosition(node.getStart(file));
      report(`${o.where} ${o.name}:${line + o.firstLine}:${character + 1}`, 'promise not awaited (missing await)');
      failedUnits.add(o.where);
    }
    ts.forEachChild(node, visit);
  };
  visit(file);
}
failed += failedUnits.size;
console.log(`${units.length} code texts (${tsCount} TypeScript files), ${failedUnits.size} with errors`);
process.exit(failed ? 1 : 0);
