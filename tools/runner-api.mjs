// Writes the runner's declared API as a table the code check reads:
//   node tools/runner-api.mjs > app/core/runnerapi.json
// For each exported value: its type or call signatures; for each exported interface (and the
// types its members lead to): its members, whether each returns a promise, the type it gives,
// its parameters and, for an options object, the names of its options.
// Uses the TypeScript compiler from tests/ts/node_modules (authoring time only).
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'tests/ts/package.json'));
const ts = require('typescript');

const modules = {
  'quorvel': 'tests/ts/types/quorvel/index.d.ts',
  'quorvel/a11y': 'tests/ts/types/quorvel/a11y.d.ts',
};
const files = Object.values(modules).map((f) => path.join(root, f));
const program = ts.createProgram(files, {
  strict: true, noEmit: true, target: ts.ScriptTarget.ES2022, types: [],
  baseUrl: path.join(root, 'tests/ts'), paths: { 'quorvel': ['types/quorvel/index.d.ts'] },
  moduleResolution: ts.ModuleResolutionKind.Bundler, module: ts.ModuleKind.ESNext,
});
const checker = program.getTypeChecker();

const types = {};   // name -> { members, calls }
const pending = []; // [name, ts.Type] still to describe

// The name under which a type goes into the table, or '' when it is not one of the runner's
// object types (strings, unions of literals, arrays, functions, ...).
function typeName(type) {
  if (!type) return '';
  const nonNull = checker.getNonNullableType(type);
  const symbol = nonNull.aliasSymbol ?? nonNull.getSymbol();
  if (!symbol || !(nonNull.flags & ts.TypeFlags.Object)) return '';
  const decl = symbol.declarations?.[0];
  if (!decl || !files.includes(path.resolve(decl.getSourceFile().fileName))) return '';
  if (!ts.isInterfaceDeclaration(decl)) return '';
  const name = symbol.getName();
  if (!(name in types) && !pending.some(([n]) => n === name)) pending.push([name, checker.getDeclaredTypeOfSymbol(symbol)]);
  return name;
}

// A promise's inner type, or null when `type` is no promise.
function promised(type) {
  const t = checker.getNonNullableType(type);
  const symbol = t.getSymbol();
  if (symbol?.getName() === 'Promise' && checker.getTypeArguments) {
    const args = checker.getTypeArguments(t);
    return args.length ? args[0] : checker.getAnyType();
  }
  return null;
}

// The option names of an options parameter: the properties of an object type that is not one
// of the runner's named value types (Locator, Page, ...) and not a function.
function optionNames(type) {
  const t = checker.getNonNullableType(type);
  if (t.isUnion()) return null;
  if (!(t.flags & ts.TypeFlags.Object) && !t.isIntersection()) return null;
  if (t.getCallSignatures().length) return null;
  const symbol = t.aliasSymbol ?? t.getSymbol();
  const name = symbol?.getName() ?? '';
  if (/^(Array|ReadonlyArray|RegExp|Date|Uint8Array|Record|Promise)$/.test(name)) return null;
  if (['Locator', 'Page', 'Frame', 'BrowserContext', 'ApiClient'].includes(name)) return null;
  const props = checker.getPropertiesOfType(t).map((p) => p.getName());
  if (!props.length) return null;
  // A record of any keys (headers, params) takes any name.
  if (checker.getIndexInfosOfType(t).length) return null;
  return props.sort();
}

function signature(sig) {
  const params = sig.getParameters().map((p) => {
    const decl = p.valueDeclaration;
    const type = checker.getTypeOfSymbolAtLocation(p, decl);
    const out = { name: p.getName() };
    if (decl && (decl.questionToken || decl.initializer)) out.optional = true;
    if (decl && decl.dotDotDotToken) out.rest = true;
    const options = optionNames(type);
    if (options) out.options = options;
    return out;
  });
  const ret = sig.getReturnType();
  const inner = promised(ret);
  const out = { params };
  if (inner) {
    out.promise = true;
    const n = typeName(inner);
    if (n) out.returns = n;
  } else {
    const n = typeName(ret);
    if (n) out.returns = n;
  }
  return out;
}

function describe(type) {
  const members = {};
  for (const p of checker.getPropertiesOfType(type).sort((a, b) => a.getName().localeCompare(b.getName()))) {
    const decl = p.valueDeclaration ?? p.declarations?.[0];
    const t = checker.getTypeOfSymbolAtLocation(p, decl);
    if (decl && (ts.isMethodSignature(decl) || ts.isMethodDeclaration(decl))) {
      members[p.getName()] = { signatures: t.getCallSignatures().map(signature) };
    } else {
      const m = {};
      const n = typeName(t);
      if (n) m.type = n;
      members[p.getName()] = m;
    }
  }
  const out = { members };
  const calls = type.getCallSignatures();
  if (calls.length) out.calls = calls.map(signature);
  return out;
}

const exportsOf = {};
const values = {};
for (const [module, file] of Object.entries(modules)) {
  const source = program.getSourceFile(path.join(root, file));
  const symbol = checker.getSymbolAtLocation(source);
  const names = [];
  for (const e of checker.getExportsOfModule(symbol)) {
    names.push(e.getName());
    if (!(e.flags & (ts.SymbolFlags.Variable | ts.SymbolFlags.Function))) continue;
    const t = checker.getTypeOfSymbolAtLocation(e, e.valueDeclaration);
    if (e.flags & ts.SymbolFlags.Function) values[e.getName()] = { calls: t.getCallSignatures().map(signature) };
    else values[e.getName()] = { type: typeName(t) };
  }
  exportsOf[module] = names.sort();
}
while (pending.length) {
  const [name, type] = pending.shift();
  if (name in types) continue;
  types[name] = null;  // reserve the name: describing may find it again
  types[name] = describe(type);
}
// Types reached only as fixtures of a test.
for (const name of ['BuiltInFixtures', 'TestInfo']) {
  const symbol = checker.getExportsOfModule(checker.getSymbolAtLocation(program.getSourceFile(files[0]))).find((s) => s.getName() === name);
  if (symbol && !types[name]) types[name] = describe(checker.getDeclaredTypeOfSymbol(symbol));
}
while (pending.length) {
  const [name, type] = pending.shift();
  if (name in types) continue;
  types[name] = null;
  types[name] = describe(type);
}

const sorted = Object.fromEntries(Object.entries(types).sort(([a], [b]) => a.localeCompare(b)));
process.stdout.write(JSON.stringify({ modules: exportsOf, values, types: sorted }, null, 1) + '\n');
