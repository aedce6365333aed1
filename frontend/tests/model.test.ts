import { describe, expect, test } from 'vitest';
import { PreviewBridge } from '../src/bridge/preview-bridge.ts';
import { previewStatus } from '../src/bridge/preview-data.ts';
import type { ApprovalPreview, UiStatus, WeightFile } from '../src/bridge/records.ts';
import { isApprovalPreviewValid } from '../src/model/approval.ts';
import { statusCards } from '../src/model/status-cards.ts';
import { mergeDiscoveries, selectionComplete } from '../src/model/weights.ts';
import { formatCodeInput } from '../src/model/wizard.ts';
import { pairedWith } from './support/scripted-shell.ts';

test.each<[string, Partial<UiStatus>, number, string]>([
  ['wordpress', {}, 3, 'off | Not connected yet'],
  [
    'wordpress',
    pairedWith({ link: 'offline', last_error: 'timeout', next_retry_in_secs: 40 }),
    5,
    'warn | Unreachable | Sunrise Bakery – End-to-end encrypted – ' +
      'The website did not respond in time. Next attempt in 40 s',
  ],
  [
    'wordpress',
    pairedWith({ link: 'revoked', name: '' }),
    3,
    'off | Disconnected | www.example.org',
  ],
  [
    'ollama',
    { ollama: { status: 'incompatible', version: '0.4.0' } },
    3,
    'off | Version too old | Please update Ollama (0.5 or newer).',
  ],
  ['models', {}, 3, 'ok | translategemma:27b | + more models available'],
  ['models', { models: [] }, 3, 'warn | No models available | No models available'],
  ['load', { ...pairedWith(), load: { active: 0, queued: 2 } }, 5, 'ok | 0 running · 2 waiting'],
])('the %s card puts status %# into words', (id, status, count, words) => {
  const cards = statusCards('en', { ...previewStatus(), ...status });
  const card = cards.find((candidate) => candidate.id === id);
  expect([card?.tone, card?.value, card?.detail].filter(Boolean).join(' | ')).toBe(words);
  expect(cards).toHaveLength(count);
});

test('a pairing code takes its shape while it is typed', () => {
  const typed = ['abc7', 'abc7k', ' abc7 - k92p and more'];
  expect(typed.map(formatCodeInput)).toEqual(['ABC7', 'ABC7-K', 'ABC7-K92P']);
});

describe('weight files', () => {
  const file = (path: string, role: WeightFile['role'] = 'other'): WeightFile => {
    return { path, name: path, location: '~', bytes: 1, role, suggested: false };
  };
  const found = (paths: string[]) => {
    return {
      roots: 1,
      entries: 1,
      unreadable: 0,
      limited: false,
      files: paths.map((p) => file(p)),
    };
  };
  const numbered = (stem: string) => Array.from({ length: 200 }, (_, index) => `${stem}${index}`);

  test('a selection needs a different file of the right kind for each role', () => {
    const files = [file('d', 'diffusion'), file('v', 'vae'), file('any')];
    const isComplete = (diffusion: string, text_encoder: string, vae: string) =>
      selectionComplete('z_image_turbo_v1', files, { diffusion, text_encoder, vae });
    expect(isComplete('d', 'any', 'v')).toBe(true);
    expect(isComplete('any', 'any', 'v')).toBe(false);
    expect(isComplete('v', 'any', 'd')).toBe(false);
    expect(isComplete('d', '', 'v')).toBe(false);
  });

  test("a folder's files join the list, and displace old ones that are not chosen", () => {
    expect(mergeDiscoveries(found(['a', 'b']), found(['c', 'a']), {})).toEqual(
      found(['a', 'b', 'c']),
    );

    const full = mergeDiscoveries(found(numbered('old')), found(['new']), { vae: 'old199' });
    const paths = full.files.map(({ path }) => path);
    expect(paths).toHaveLength(200);
    expect(paths).toEqual(expect.arrayContaining(['new', 'old199']));
    expect(full.limited).toBe(true);
  });
});

test('an approval can be confirmed only in time, for the paired site, with all checksums', async () => {
  const sound = await new PreviewBridge('images').previewImageApproval({
    endpoint: '',
    path: '',
    product: 'tessel',
    days: 0,
    recipe: 'z_image_turbo_v1',
  });
  const now = sound.confirm_before - 1;
  const [first, ...others] = sound.weights!;
  const isValid = (changes: Partial<ApprovalPreview>) =>
    isApprovalPreviewValid({ ...sound, ...changes }, sound.host, true, false, now);

  expect(isValid({})).toBe(true);
  const flaws: Partial<ApprovalPreview>[] = [
    { host: 'other.example' },
    { confirm_before: now },
    { expires_at: now },
    { weights: others },
    { weights: [{ ...first!, role: 'vae' }, ...others] },
    { weights: [{ ...first!, sha256: 'A'.repeat(64) }, ...others] },
  ];
  expect(flaws.filter(isValid)).toEqual([]);
});
