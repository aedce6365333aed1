import { expect, test } from 'vitest';
import { oneReplyChat } from '../../peers/gateway-client.ts';
import { sendError } from '../../peers/http.ts';
import { SitePeer, siteRoutes } from '../../peers/site.ts';
import { forThisTest, startPairedTestbed, startTestbed } from '../harness/index.ts';
import { cleanedUp, expectChatWorks, expectNothingKept, expectShutOut } from './expectations.ts';

test('unpairing tells the site, gives the tunnel back and forgets the secrets', async () => {
  const bed = await startPairedTestbed();
  const { gateway } = bed;

  expect(await bed.connector.command('unpair')).toEqual(cleanedUp);
  expect(bed.site.link).toBeUndefined();
  await expectShutOut(bed, gateway);
  await expectNothingKept(bed);
});

test('a chat that began before an unpairing and ends after it is refused', async () => {
  const bed = await startPairedTestbed();
  const { connector, ollama } = bed;
  const finish = await bed.gateway.holdSealed('/api/chat', oneReplyChat);

  expect(await connector.command('unpair')).toEqual(cleanedUp);
  await bed.pair();
  await expectChatWorks(bed, bed.gateway);
  expect(await finish()).toMatchObject({ status: 400, errorCode: 'e2e_invalid' });
  expect(ollama.chats).toHaveLength(1);
});

test.for([
  ['connector_revoked', 'heartbeat'],
  ['connector_unknown', 'rotate'],
] as const)('%s in answer to a %s call ends the pairing', async ([code, route]) => {
  const bed = await startPairedTestbed();
  const { connector, gateway, site } = bed;

  site.wantsRotation = true;
  site.script(siteRoutes[route], (response) => sendError(response, 401, code));
  await connector.command('check_connection');

  await expectNothingKept(bed);
  await expectShutOut(bed, gateway);
  expect(site.requestsTo(siteRoutes.unpair)).toEqual([]);
});

test('unpairing while the site is down shuts it out at once, and the retry tells it', async () => {
  const bed = await startPairedTestbed();
  const { connector, gateway, site, tunnel } = bed;
  const unfinished = {
    wordpress_notified: false,
    provisioning_deleted: true,
    secrets_removed: false,
    complete: false,
  };

  site.down = true;
  expect(await connector.command('unpair')).toEqual(unfinished);
  expect(await bed.status()).toMatchObject({ site: { link: 'revoked' }, cleanup_pending: true });
  await expectShutOut(bed, gateway);

  await connector.restart();
  expect(await connector.command('retry_cleanup')).toEqual([unfinished]);
  expect(await bed.status()).toMatchObject({ site: null, cleanup_pending: true });
  await expectShutOut(bed, gateway);
  expect(tunnel.launches).toHaveLength(1);

  site.down = false;
  expect(await connector.command('retry_cleanup')).toEqual([cleanedUp]);
  expect(site.link).toBeUndefined();
  await expectNothingKept(bed);
});

test('the connector finishes a clean-up by itself once its peers are back', async () => {
  const bed = await startPairedTestbed({
    timings: { cleanup_retry_base: 20, cleanup_retry_max: 100 },
  });
  const { connector, provisioning, site } = bed;

  site.down = provisioning.down = true;
  expect(await connector.command('unpair')).toMatchObject({ provisioning_deleted: false });
  site.down = provisioning.down = false;

  await expectNothingKept(bed);
  expect(site.link).toBeUndefined();
  const step = 'step="provisioning_delete" reason="provisioning_unreachable" service_error=""';
  expect(bed.home.logLines('clean-up step failed', step)).not.toEqual([]);
});

test("an old site's clean-up spares the tunnel of the site that was paired since", async () => {
  const bed = await startTestbed();
  const { connector, provisioning, tunnel } = bed;
  const oldSite = await forThisTest(new SitePeer(provisioning)).listen();
  await bed.pair(oldSite);
  const oldGateway = connector.gateway(oldSite.credentials);
  oldSite.down = provisioning.down = true;
  await connector.command('unpair');
  provisioning.down = false;

  await bed.pair();
  const { token } = provisioning.registrations.get(bed.home.config.connector_id)!;
  oldSite.down = false;
  expect(await connector.command('retry_cleanup')).toEqual([cleanedUp]);

  expect(oldSite.link).toBeUndefined();
  expect(provisioning.registrations.size).toBe(1);
  expect(tunnel.running()).toEqual([token]);
  await expectChatWorks(bed, bed.gateway);
  await expectShutOut(bed, oldGateway);

  await connector.restart();
  await bed.status((status) => status.tunnel.status === 'connected');
  expect(tunnel.running()).toEqual([token]);
  await expectChatWorks(bed, bed.gateway);
});
