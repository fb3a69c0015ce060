"""Prints a generated course of N days, each about the size of a real day, for benchmarks."""
import json
import sys

n = int(sys.argv[1])
code = "import { test, expect } from 'quorvel';\n\ntest('works', async ({ page }) => {\n  await page.goto('/');\n  await expect(page.getByRole('heading')).toBeVisible();\n});\n"
days = []
for d in range(1, n + 1):
    days.append({
        "day": d, "level": ["Beginner", "Intermediate", "Advanced"][(d - 1) * 3 // n], "title": f"Generated day {d}",
        "minutes": 45, "topics": ["locators", "assertions", "waiting"],
        "lesson": [{"h": f"Section {s}", "p": "A paragraph that teaches something. " * 12, "code": code} for s in range(5)],
        "quiz": [{"q": f"Question {q}?", "options": ["one", "two", "three", "four"], "answer": q % 4, "why": "Because. " * 6} for q in range(5)],
        "exercise": {"task": "Build a small suite. " * 5, "steps": ["First", "Second", "Third"], "solution": code * 3},
        "practice": {
            "fill": [{"prompt": "Complete the call.", "code": "await page.____('/');", "answers": ["goto"], "why": "It navigates."} for _ in range(3)],
            "tasks": [{"title": f"Task {t}", "scenario": "A scenario. " * 10, "steps": ["a", "b", "c"], "hints": ["h"],
                       "checks": ["c1", "c2", "c3"], "solution": code * 2} for t in range(2)],
        },
    })
json.dump(days, sys.stdout, indent=1)
