// What the tests of the link expect again and again.
import { expect } from 'vitest';
import type { GatewayClient } from '../../peers/gateway-client.ts';
import type { Testbed } from '../harness/index.ts';

export const cleanedUp = {
  wordpress_notified: true,
  provisioning_deleted: true,
  secrets_removed: true,
  complete: true,
};

export async function expectChatWorks({ ollama }: Testbed, gateway: GatewayClient): Promise<void> {
  const reply = await gateway.chat();
  expect(reply).toMatchObject({ status: 200, sealed: true });
  expect(reply.json.message?.content).toBe(ollama.answer);
}

const lettersOf = (text: string) => text.replace(/[^A-Za-z0-9]/g, '').toLowerCase();

/** No place shows eight of the secret's letters and digits side by side, whatever stands between. */
export function expectNoRunOf(secret: string, places: Record<string, string>): void {
  const letters = lettersOf(secret);
  for (const [place, content] of Object.entries(places)) {
    const shown = lettersOf(content);
    const runs = Array.from({ length: letters.length - 7 }, (_, at) => letters.slice(at, at + 8));
    expect(
      runs.filter((run) => shown.includes(run)),
      place,
    ).toEqual([]);
  }
}

/** Asks on loopback, since the public name may be refused before the token is even looked at. */
export async function expectShutOut({ connector }: Testbed, gateway: GatewayClient): Promise<void> {
  expect((await connector.gateway(gateway.credentials).chat()).errorCode).toBe('unauthorized');
}

/** The device's keys and the owner's own tunnel token belong to no pairing, and stay. */
export async function expectNothingKept(bed: Testbed): Promise<void> {
  await bed.status(({ site, cleanup_pending }) => !site && !cleanup_pending);
  const { sites = [], tunnel = null } = bed.home.config;
  const entries = Object.keys(bed.home.secrets).filter((name) => name !== 'tunnel:custom_token');
  expect({ sites, tunnel, entries: entries.sort() }).toEqual({
    sites: [],
    tunnel: null,
    entries: ['identity:ed25519', 'identity:x25519'],
  });
  // Nor is the note that a pairing writes before it stores its secrets.
  expect(bed.home.read('unsaved-pairings.json')).toBe('');
  expect(bed.provisioning.registrations.size).toBe(0);
  expect(bed.tunnel.running()).toEqual([]);
}
