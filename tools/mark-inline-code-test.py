#!/usr/bin/env python3
"""Table of running texts and the marks tools/mark-inline-code.py must give them."""
import importlib.util, pathlib, sys

spec = importlib.util.spec_from_file_location(
    'mark_inline_code', pathlib.Path(__file__).with_name('mark-inline-code.py'))
marker = importlib.util.module_from_spec(spec)
spec.loader.exec_module(marker)

CASES = [
    # An option keeps a value that looks like one, and options side by side are one mark.
    ('Run with --workers 1 and then with many.', 'Run with `--workers 1` and then with many.'),
    ('Use --workers 4 --repeat-each 3 to check.', 'Use `--workers 4 --repeat-each 3` to check.'),
    ('Then --grep @smoke selects them.', 'Then `--grep @smoke` selects them.'),
    ('The option --shard 2/4 divides the suite.', 'The option `--shard 2/4` divides the suite.'),
    ('Run it alone with --project firefox, then', 'Run it alone with `--project firefox`, then'),
    ('Turn on --trace on while hunting.', 'Turn on `--trace on` while hunting.'),
    # ... but not the sentence that goes on after it.
    ('The --grep option keeps only some.', 'The `--grep` option keeps only some.'),
    ('set --workers on the command line', 'set `--workers` on the command line'),
    ('with --debug or --trace on.', 'with `--debug` or `--trace on`.'),
    # A command stops before the prose after it, and keeps a value flag's value.
    ('An npm ci installs exactly the versions.', 'An `npm ci` installs exactly the versions.'),
    ('Open it with npx quorvel show-trace followed by the path.',
     'Open it with `npx quorvel show-trace` followed by the path.'),
    ('Run npx quorvel test tests/a.test.ts --repeat-each 10 --trace on.',
     'Run `npx quorvel test tests/a.test.ts --repeat-each 10 --trace on`.'),
    # A call's await or assignment joins the mark; a bracket left open joins the call.
    ("such as await expect(page.getByText('Saved')).toBeVisible() or",
     "such as `await expect(page.getByText('Saved')).toBeVisible()` or"),
    ("the variable const items = page.getByRole('listitem') sees",
     "the variable `const items = page.getByRole('listitem')` sees"),
    ('when it finds test.only( or it.only(, and', 'when it finds `test.only(` or `it.only(`, and'),
    # Addresses and names are not code.
    ('Sign in as ann@example.com today.', 'Sign in as ann@example.com today.'),
    ('On Linux and macOS the code is 0.', 'On Linux and macOS the code is 0.'),
    # Text a person has marked is left as it is.
    ('Keep `--workers` 4 as it is.', 'Keep `--workers` 4 as it is.'),
]

failed = 0
for text, want in CASES:
    got = marker.mark(text)
    if got != want:
        failed += 1
        print(f'FAIL: {text!r}\n  got:  {got!r}\n  want: {want!r}')
print(f'{len(CASES) - failed} passed, {failed} failed')
sys.exit(1 if failed else 0)
