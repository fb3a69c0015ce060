// Parses every code text of a course file as TypeScript, syntax only: lesson samples, mini
// project and practice task solutions, and each fill-in code with every accepted answer put
// into its gap. Prints each syntax error with where it stands, and exits 1 when there is any.
//   node check-code.mjs COURSE_FILE
import { readFileSync } from 'node:fs';
import ts from 'typescript';

const course = JSON.parse(readFileSync(process.argv[2], 'utf8'));
const texts = [];
for (const day of course) {
  const at = `day ${day.day}`;
  (day.lesson ?? []).forEach((s, i) => { if (typeof s.code === 'string') texts.push([`${at} lesson[${i}].code`, s.code]); });
  if (day.exercise?.solution) texts.push([`${at} exercise.solution`, day.exercise.solution]);
  (day.practice?.tasks ?? []).forEach((t, i) => texts.push([`${at} tasks[${i}].solution`, t.solution]));
  (day.practice?.fill ?? []).forEach((f, i) =>
    (f.answers ?? []).forEach((a, j) => texts.push([`${at} fill[${i}] with answers[${j}]`, f.code.replace('____', a)])));
}

let failed = 0;
for (const [where, text] of texts) {
  const file = ts.createSourceFile('sample.ts', text, ts.ScriptTarget.Latest, true, ts.ScriptKind.TS);
  for (const d of file.parseDiagnostics) {
    const { line, character } = file.getLineAndCharacterOfPosition(d.start ?? 0);
    console.log(`${where}:${line + 1}:${character + 1}: ${ts.flattenDiagnosticMessageText(d.messageText, ' ')}`);
  }
  if (file.parseDiagnostics.length) failed += 1;
}
console.log(`${texts.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
