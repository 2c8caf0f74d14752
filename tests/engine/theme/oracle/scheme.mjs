// Prints the colour roles of tonal-spot schemes as computed by the reference
// package, for the colour scheme tests to compare against.
//
//   node scheme.mjs SEED:light|dark:CONTRAST ...   e.g. 0xFF3F51B5:dark:0
//
// Output: a JSON array, one object per case: {"seed", "dark", "contrast",
// "roles": {"primary": 4282... , ...}}. Exits with status 3 when the package
// is not installed.
import { existsSync } from 'node:fs';
import { fileURLToPath, pathToFileURL } from 'node:url';
import path from 'node:path';

const here = path.dirname(fileURLToPath(import.meta.url));
const packageDir = process.env.VORN_COLOR_ORACLE_DIR ||
    path.join(here, '../../../../third_party/npm/node_modules/@material/material-color-utilities');
const entry = path.join(packageDir, 'index.js');
if (!existsSync(entry)) {
  console.error(`colour oracle not installed: ${entry}`);
  process.exit(3);
}
const { Hct, SchemeTonalSpot } = await import(pathToFileURL(entry).href);

const roleNames = [
  'primary', 'onPrimary', 'primaryContainer', 'onPrimaryContainer', 'inversePrimary',
  'secondary', 'onSecondary', 'secondaryContainer', 'onSecondaryContainer',
  'tertiary', 'onTertiary', 'tertiaryContainer', 'onTertiaryContainer',
  'error', 'onError', 'errorContainer', 'onErrorContainer',
  'background', 'onBackground', 'surface', 'onSurface', 'surfaceVariant', 'onSurfaceVariant',
  'surfaceDim', 'surfaceBright', 'surfaceContainerLowest', 'surfaceContainerLow',
  'surfaceContainer', 'surfaceContainerHigh', 'surfaceContainerHighest',
  'inverseSurface', 'inverseOnSurface', 'outline', 'outlineVariant', 'shadow', 'scrim',
  'surfaceTint',
  'primaryFixed', 'primaryFixedDim', 'onPrimaryFixed', 'onPrimaryFixedVariant',
  'secondaryFixed', 'secondaryFixedDim', 'onSecondaryFixed', 'onSecondaryFixedVariant',
  'tertiaryFixed', 'tertiaryFixedDim', 'onTertiaryFixed', 'onTertiaryFixedVariant',
];

const results = process.argv.slice(2).map((arg) => {
  const [seedText, brightness, contrastText] = arg.split(':');
  const seed = Number(seedText) >>> 0;
  const dark = brightness === 'dark';
  const contrast = Number(contrastText ?? '0');
  const scheme = new SchemeTonalSpot(Hct.fromInt(seed), dark, contrast);
  const roles = {};
  for (const name of roleNames) {
    roles[name] = scheme[name] >>> 0;
  }
  return { seed, dark, contrast, roles };
});
process.stdout.write(JSON.stringify(results));
