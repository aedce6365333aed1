// The connector's own check of its public endpoint, while strangers are locked out.
import { expect, test } from 'vitest';
import type { GatewayClient } from '../../peers/gateway-client.ts';
import { startPairedTestbed, waitFor, type Testbed } from '../harness/index.ts';

const stranger = { headers: { authorization: 'Bearer x' } };

/** Twenty misses under the tunnel's host lock strangers out. */
async function lockStrangersOut(gateway: GatewayClient): Promise<void> {
  for (let miss = 1; miss <= 20; ++miss) {
    expect((await gateway.send('/brisal/v1/status', stranger)).errorCode).toBe('unauthorized');
  }
}

async function expectStrangersLockedOut(gateway: GatewayClient): Promise<void> {
  const refused = await gateway.send('/brisal/v1/status', stranger);
  expect(refused).toMatchObject({ status: 429, errorCode: 'rate_limited' });
}

function verifiedEndpoints({ home }: Testbed): number {
  return home.logLines('tunnel: endpoint verified').length;
}

test('a lock-out of strangers leaves the endpoint check after a start alone', async () => {
  const bed = await startPairedTestbed();
  const { connector, site, tunnel } = bed;
  const { gateway } = bed;
  const endpointUrl = site.link!.endpointUrl;

  await connector.close();
  tunnel.set('offline');
  await connector.start();
  await lockStrangersOut(gateway);
  const verifiedBefore = verifiedEndpoints(bed);
  const reportsBefore = site.reports.length;
  tunnel.set('offline', false);

  await waitFor(() => verifiedEndpoints(bed) > verifiedBefore);
  const carried = () => site.reports.slice(reportsBefore).map((report) => report.endpoint_url);
  await waitFor(() => carried().includes(endpointUrl));
  const sinceVerified = carried().slice(carried().indexOf(endpointUrl));
  expect(sinceVerified).toEqual(sinceVerified.map(() => endpointUrl));
  await expectStrangersLockedOut(gateway);
});

test('a lock-out of strangers leaves a new pairing confirmed at once', async () => {
  // Without the check, the pairing would wait out this window, and then stay unconfirmed.
  const bed = await startPairedTestbed({ timings: { verify_window: 30_000 } });
  await lockStrangersOut(bed.gateway);
  await bed.connector.command('unpair');

  expect(await bed.pair()).toMatchObject({ confirmed: true, last_error: null });
  expect(bed.site.reports.at(-1)?.endpoint_url).toBe(bed.site.link!.endpointUrl);
  await expectStrangersLockedOut(bed.gateway);
});
