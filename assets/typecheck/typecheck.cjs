// The resident type check: reads one JSON request a line on standard input,
//   {"id": 1, "code": "import { test } from 'quorvel'; ..."}
// type-checks the code as one test file against the runner's declared API, and answers with one
// JSON line on standard output,
//   {"id": 1, "diagnostics": [{"line": 3, "column": 5, "endLine": 3, "endColumn": 9,
//                              "code": 2551, "message": "Property 'clik' does not exist ..."}]}
// Lines and columns are 1-based; columns count Unicode code points. The compiler stays loaded
// between requests, so a re-check only redoes what the edit changed.
//   node typecheck.cjs TYPESCRIPT_MODULE_DIR TYPES_DIR
// TYPES_DIR holds index.d.ts (module 'quorvel') and a11y.d.ts (module 'quorvel/a11y').
'use strict';
const path = require('path');
const readline = require('readline');

const ts = require(process.argv[2]);
const typesDir = process.argv[3];
const DRAFT = path.join(typesDir, '..', '__draft__', 'draft.test.ts');

const options = {
  strict: true,
  noEmit: true,
  target: ts.ScriptTarget.ES2022,
  module: ts.ModuleKind.ESNext,
  moduleResolution: ts.ModuleResolutionKind.NodeJs,
  lib: ['lib.es2022.d.ts'],
  types: [],
  baseUrl: typesDir,
  paths: { quorvel: ['index.d.ts'], 'quorvel/a11y': ['a11y.d.ts'] },
  skipLibCheck: true,
};

// What a draft may rightly use that is not declared here: Node's own modules and globals, and
// the learner's other files. The compiler's word on them would be wrong, so it is left out.
const IGNORED = new Set([
  2580, 2591, 2592,  // Cannot find name 'process' / 'require' ... install type definitions for node
  2307, 2792,        // Cannot find module ... (a module other than the runner's, handled below)
  7016,              // Could not find a declaration file for module ...
]);

let text = '';
let version = 0;
const host = {
  getScriptFileNames: () => [DRAFT],
  getScriptVersion: f => (f === DRAFT ? String(version) : '1'),
  getScriptSnapshot: f => {
    if (f === DRAFT) return ts.ScriptSnapshot.fromString(text);
    const content = ts.sys.readFile(f);
    return content === undefined ? undefined : ts.ScriptSnapshot.fromString(content);
  },
  getCurrentDirectory: () => typesDir,
  getCompilationSettings: () => options,
  getDefaultLibFileName: o => ts.getDefaultLibFilePath(o),
  fileExists: f => f === DRAFT || ts.sys.fileExists(f),
  readFile: f => (f === DRAFT ? text : ts.sys.readFile(f)),
  directoryExists: d => d === path.dirname(DRAFT) || ts.sys.directoryExists(d),
  getDirectories: d => ts.sys.getDirectories(d),
};
const service = ts.createLanguageService(host, ts.createDocumentRegistry());

// 1-based line and code-point column of a UTF-16 offset of the draft.
function place(file, offset) {
  const { line, character } = file.getLineAndCharacterOfPosition(offset);
  const lineStart = file.getPositionOfLineAndCharacter(line, 0);
  const column = Array.from(text.slice(lineStart, lineStart + character)).length + 1;
  return { line: line + 1, column };
}

function check(code) {
  // A file without import or export would share the global scope with the declarations.
  text = /^\s*(import|export)\s/m.test(code) ? code : `${code}\nexport {};`;
  version += 1;
  const file = service.getProgram().getSourceFile(DRAFT);
  const out = [];
  for (const d of service.getSemanticDiagnostics(DRAFT)) {
    if (d.category !== ts.DiagnosticCategory.Error || d.start === undefined || d.file?.fileName !== DRAFT)
      continue;
    const message = ts.flattenDiagnosticMessageText(d.messageText, ' ');
    if (IGNORED.has(d.code) && !/['"]quorvel(\/a11y)?['"]/.test(message))
      continue;
    const start = place(file, d.start);
    const end = place(file, d.start + (d.length ?? 0));
    out.push({ line: start.line, column: start.column, endLine: end.line, endColumn: end.column, code: d.code, message });
  }
  return out;
}

const input = readline.createInterface({ input: process.stdin });
input.on('line', line => {
  let request;
  try {
    request = JSON.parse(line);
  } catch {
    return;
  }
  let reply;
  try {
    reply = { id: request.id, diagnostics: check(String(request.code ?? '')) };
  } catch (e) {
    reply = { id: request.id, error: String(e && e.message ? e.message : e) };
  }
  process.stdout.write(`${JSON.stringify(reply)}\n`);
});
input.on('close', () => process.exit(0));
// The first check loads the standard library's and the runner's declarations: done before
// saying ready, so that a learner's first draft is checked within the usual time.
check("import { test, expect } from 'quorvel';\n"
  + "test('warm', async ({ page }) => { await expect(page.getByRole('button')).toBeVisible(); });\n");
process.stdout.write(`${JSON.stringify({ ready: true, version: ts.version })}\n`);
