// Golden colour schemes for tests/theme.
//
// Prints, as JSON, every colour role of the tonal-spot scheme for a handful of seed colours, light
// and dark, as computed by @material/material-color-utilities (pinned at exactly 0.2.7 in
// package.json / package-lock.json). The C++ scheme generator in app/theme must reproduce these
// values bit for bit; the test reads the committed output and does not need node.
//
// Regenerate (only when the pinned package version or the list of seeds/roles below changes):
//
//   cd tools/theme-golden
//   npm ci
//   node generate.mjs > ../../tests/theme/data/scheme-golden.json
//
// The role names are those of ColorScheme in app/theme/scheme.h, in the same order.

import {
  Hct,
  MaterialDynamicColors,
  SchemeTonalSpot,
  hexFromArgb,
} from '@material/material-color-utilities';
import { readFileSync } from 'node:fs';

const ROLES = [
  'primary', 'onPrimary', 'primaryContainer', 'onPrimaryContainer', 'inversePrimary',
  'secondary', 'onSecondary', 'secondaryContainer', 'onSecondaryContainer',
  'tertiary', 'onTertiary', 'tertiaryContainer', 'onTertiaryContainer',
  'error', 'onError', 'errorContainer', 'onErrorContainer',
  'background', 'onBackground',
  'surface', 'onSurface', 'surfaceVariant', 'onSurfaceVariant',
  'inverseSurface', 'inverseOnSurface',
  'outline', 'outlineVariant', 'shadow', 'scrim', 'surfaceTint',
  'surfaceDim', 'surfaceBright',
  'surfaceContainerLowest', 'surfaceContainerLow', 'surfaceContainer',
  'surfaceContainerHigh', 'surfaceContainerHighest',
  'primaryFixed', 'primaryFixedDim', 'onPrimaryFixed', 'onPrimaryFixedVariant',
  'secondaryFixed', 'secondaryFixedDim', 'onSecondaryFixed', 'onSecondaryFixedVariant',
  'tertiaryFixed', 'tertiaryFixedDim', 'onTertiaryFixed', 'onTertiaryFixedVariant',
];

// The application's seed first, then seeds spread over the hue circle (and one grey, where the
// chroma targets cannot be reached) so that the colour maths is exercised on more than one hue.
const SEEDS = ['#3730A3', '#FBBF24', '#14532D', '#B91C1C', '#888888', '#0EA5E9', '#C026D3'];

// The standard contrast level for every seed; the others for two seeds only.
const EXTRA_CONTRAST_LEVELS = [-1.0, -0.5, 0.5, 1.0];
const EXTRA_CONTRAST_SEEDS = ['#3730A3', '#FBBF24'];

function argbFromHexString(hex) {
  return (0xff000000 | parseInt(hex.slice(1), 16)) >>> 0;
}

function schemeEntry(seed, dark, contrastLevel) {
  const scheme = new SchemeTonalSpot(Hct.fromInt(argbFromHexString(seed)), dark, contrastLevel);
  const roles = {};
  for (const role of ROLES) {
    const color = MaterialDynamicColors[role];
    if (color === undefined) {
      throw new Error(`unknown colour role ${role}`);
    }
    roles[role] = hexFromArgb(color.getArgb(scheme)).toUpperCase();
  }
  return { seed, dark, contrastLevel, roles };
}

const lock = JSON.parse(readFileSync(new URL('./package-lock.json', import.meta.url), 'utf8'));
const version = lock.packages['node_modules/@material/material-color-utilities'].version;

const schemes = [];
for (const seed of SEEDS) {
  for (const dark of [false, true]) {
    schemes.push(schemeEntry(seed, dark, 0.0));
  }
}
for (const seed of EXTRA_CONTRAST_SEEDS) {
  for (const contrastLevel of EXTRA_CONTRAST_LEVELS) {
    for (const dark of [false, true]) {
      schemes.push(schemeEntry(seed, dark, contrastLevel));
    }
  }
}

const output = {
  generator: `@material/material-color-utilities ${version}, SchemeTonalSpot + MaterialDynamicColors`,
  schemes,
};
process.stdout.write(JSON.stringify(output, null, 2) + '\n');
