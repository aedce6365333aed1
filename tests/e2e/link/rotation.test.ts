import { expect, test } from 'vitest';
import { oneReplyChat, type ChatLine } from '../../peers/gateway-client.ts';
import type { Responder } from '../../peers/http.ts';
import { sha256Hex } from '../../peers/sealing.ts';
import { siteRoutes } from '../../peers/site.ts';
import { startPairedTestbed, waitFor, type Testbed } from '../harness/index.ts';
import { expectChatWorks, expectShutOut } from './expectations.ts';

const graceSeconds = 600;

function entryName({ site }: Testbed, entry: 'gateway_auth' | 'connector_token'): string {
  return `site:127.0.0.1:${site.port}:${entry}`;
}

async function askForRotation({ connector, site }: Testbed): Promise<void> {
  site.wantsRotation = true;
  await connector.command('check_connection');
}

/** Both sides use the same new secrets, and the old ones are on their way out. */
async function rotationSettled(bed: Testbed): Promise<void> {
  await waitFor(() => {
    const record = JSON.parse(bed.home.secrets[entryName(bed, 'gateway_auth')]!);
    return (
      !bed.site.wantsRotation &&
      record.current === sha256Hex(bed.site.credentials.gatewayToken) &&
      record.previous_until <= Date.now() / 1000 + graceSeconds
    );
  });
}

test('a rotation replaces all three secrets, and the ones before last stop working', async () => {
  const bed = await startPairedTestbed({ timings: { heartbeat_interval_max: 200 } });
  const first = bed.gateway;
  const firstSecrets = Object.values(bed.site.link!.secrets);

  await askForRotation(bed);
  await rotationSettled(bed);
  const second = bed.gateway;
  expect(new Set([...firstSecrets, ...Object.values(bed.site.link!.secrets)]).size).toBe(6);
  await expectChatWorks(bed, second);
  // The site may have sealed a request just before it switched.
  await expectChatWorks(bed, first);

  await askForRotation(bed);
  await rotationSettled(bed);
  await expectChatWorks(bed, bed.gateway);
  await expectChatWorks(bed, second);
  await expectShutOut(bed, first);
});

test('a chat that began before a rotation and ends after it is served', async () => {
  const bed = await startPairedTestbed({ timings: { heartbeat_interval_max: 200 } });
  const finish = await bed.gateway.holdSealed<ChatLine>('/api/chat', oneReplyChat);

  await askForRotation(bed);
  await rotationSettled(bed);
  const reply = await finish();
  expect(reply).toMatchObject({ status: 200, sealed: true });
  expect(reply.json.message?.content).toBe(bed.ollama.answer);
});

const interruptions = [
  { point: 'before the site has the new secrets', call: 'rotate', siteActs: false },
  { point: 'while the new connector token is on its way', call: 'rotate', siteActs: true },
  { point: 'between its two writes', call: 'commit', siteActs: false, tokenUnwritten: true },
  { point: 'before the site commits', call: 'commit', siteActs: false },
  { point: 'after the site has committed', call: 'commit', siteActs: true },
];

test.for(interruptions)('killed $point, the connector still lets the site in', async (each) => {
  const bed = await startPairedTestbed();
  const { connector, home, site } = bed;
  const oldToken = site.link!.secrets.connector_token;

  const interrupt: Responder = (response, request) => {
    if (each.siteActs) site.mute(response, request);
    void connector.kill();
  };
  const interruptCommit: Responder = (response, request) => {
    site.script(siteRoutes.heartbeat, interrupt);
    site.ordinary(response, request);
  };
  site.script(siteRoutes.rotate, each.call === 'rotate' ? interrupt : interruptCommit);
  // The kill may overtake the command's answer.
  await askForRotation(bed).catch(() => {});
  await connector.exitStatus;
  // No signal can be aimed between two writes, so the second one is undone.
  if (each.tokenUnwritten) home.updateSecrets({ [entryName(bed, 'connector_token')]: oldToken });

  // The site must get in with what it has, before the two have spoken again.
  site.down = true;
  await connector.start();
  await expectChatWorks(bed, bed.gateway);
  const inFlight = bed.gateway;

  site.down = false;
  await rotationSettled(bed);
  expect(site.link!.secrets.connector_token).not.toBe(oldToken);
  await expectChatWorks(bed, bed.gateway);
  await expectChatWorks(bed, inFlight);
});

test('secrets that cannot be stored are never committed', async () => {
  const bed = await startPairedTestbed({ timings: { heartbeat_interval_max: 200 } });
  const { home, site } = bed;
  const before = site.credentials;
  let repair = () => {};
  site.script(siteRoutes.rotate, (response, request) => {
    repair = home.obstruct('secrets.json');
    site.ordinary(response, request);
  });

  await askForRotation(bed);
  await waitFor(() => home.logLines('secret store failed during rotation').length);
  expect(site.credentials).toEqual(before);
  await expectChatWorks(bed, bed.gateway);

  repair();
  await rotationSettled(bed);
  await expectChatWorks(bed, bed.gateway);
});
