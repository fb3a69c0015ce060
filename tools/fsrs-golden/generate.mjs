// Golden review schedules for tests/core.
//
// Prints, as JSON, sequences of reviews (day offset, right or wrong) and after each one the
// card's stability, difficulty, the interval in days until it is due, and the probability of
// recall at the moment of the review, as computed by ts-fsrs (pinned in package.json /
// package-lock.json) with its default FSRS-6 parameters, a desired retention of 0.9, no fuzz,
// same-day reviews handled by the short-term formula and no learning steps: every card counts
// whole days. The C++ schedule in app/core/schedule.* must agree; the test reads the committed
// output and does not need node.
//
// Regenerate (only when the pinned version or the sequences below change):
//
//   cd tools/fsrs-golden
//   npm ci
//   node generate.mjs > ../../tests/core/data/fsrs-golden.json

import { fsrs, generatorParameters, createEmptyCard, Rating, default_w, FSRSVersion } from 'ts-fsrs';

const params = generatorParameters({
  request_retention: 0.9,
  enable_fuzz: false,
  enable_short_term: true,
  learning_steps: [],
  relearning_steps: [],
});
const scheduler = fsrs(params);

const DAY = 86400000;
const start = Date.UTC(2026, 0, 5, 12, 0, 0);

// A sequence is a list of [days after the previous review, right]; the first offset is ignored.
// `null` as an offset means "on the day the card is due".
const handmade = {
  'right after right': [[0, 1], [null, 1], [null, 1], [null, 1], [null, 1], [null, 1], [null, 1]],
  'wrong first, then right': [[0, 0], [null, 1], [null, 1], [null, 1], [null, 1]],
  'a lapse after three rights': [[0, 1], [null, 1], [null, 1], [null, 1], [null, 0], [null, 1], [null, 1]],
  'same day twice': [[0, 1], [0, 1], [0, 0], [0, 1], [null, 1]],
  'wrong again and again': [[0, 0], [null, 0], [null, 0], [null, 0], [null, 0], [null, 0], [null, 0], [null, 0], [null, 1]],
  'late reviews': [[0, 1], [30, 1], [200, 0], [365, 1], [2, 1]],
  'early reviews': [[0, 1], [1, 1], [1, 1], [1, 1], [1, 0], [1, 1]],
};

// A few longer ones from a fixed pseudo-random sequence, so the test covers mixed histories.
let seed = 20261217;
const rand = () => {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
};
const generated = {};
for (let n = 1; n <= 8; n++) {
  const steps = [[0, rand() < 0.8 ? 1 : 0]];
  for (let i = 0; i < 11; i++) {
    const pick = rand();
    const offset = pick < 0.5 ? null : pick < 0.6 ? 0 : Math.floor(rand() * 60) + 1;
    steps.push([offset, rand() < 0.75 ? 1 : 0]);
  }
  generated[`mixed ${n}`] = steps;
}

const round = (x) => Number(x.toFixed(8));

function run(steps) {
  let card = createEmptyCard(new Date(start));
  let now = start;
  const out = [];
  steps.forEach(([offset, right], i) => {
    if (i > 0) now = offset === null ? card.due.getTime() : now + offset * DAY;
    const day = Math.round((now - start) / DAY);
    const elapsed = card.last_review ? Math.round((now - card.last_review.getTime()) / DAY) : 0;
    const recall = card.state === 0 ? 0 : scheduler.forgetting_curve(elapsed, card.stability);
    const { card: next } = scheduler.next(card, new Date(now), right ? Rating.Good : Rating.Again);
    out.push({
      day,
      right: right === 1,
      recall: round(recall),
      stability: round(next.stability),
      difficulty: round(next.difficulty),
      interval: next.scheduled_days,
      lapses: next.lapses,
    });
    card = next;
  });
  return out;
}

const sequences = Object.entries({ ...handmade, ...generated }).map(([name, steps]) => ({
  name,
  reviews: run(steps),
}));

process.stdout.write(JSON.stringify({
  generator: FSRSVersion,
  weights: Array.from(default_w),
  desiredRetention: 0.9,
  sequences,
}, null, 1) + '\n');
