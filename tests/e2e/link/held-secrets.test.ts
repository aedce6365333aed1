// When the connector holds each of its secrets: from the first moment of a start until no peer
// accepts it any more. Each peer here echoes a secret back, cut by zero-width spaces.
import fs from 'node:fs';
import { expect, test } from 'vitest';
import { sendError, sendJson, type HttpPeer, type Responder } from '../../peers/http.ts';
import { provisionPath } from '../../peers/provisioning.ts';
import { siteRoutes } from '../../peers/site.ts';
import {
  localPath,
  refusal,
  startPairedTestbed,
  startTestbed,
  waitFor,
  type Testbed,
} from '../harness/index.ts';
import { cleanedUp, expectChatWorks, expectNoRunOf, expectNothingKept } from './expectations.ts';

const cutEveryThree = (secret: string) => secret.match(/.{1,3}/g)!.join('\u200b');

/** Everything that the connector has shown: its log, its status, the events to the window, and
 * the diagnostics export. */
async function shown(bed: Testbed): Promise<Record<string, string>> {
  const exported = await bed.connector.command<string>('export_diagnostics');
  return {
    log: bed.home.log,
    status: JSON.stringify(await bed.status()),
    window: JSON.stringify(bed.connector.events),
    export: fs.readFileSync(localPath(exported), 'utf8'),
  };
}

/** Answers every request for `path` with `refusal` while `refusing` holds, then as ever. */
function refuseWhile(peer: HttpPeer, path: string, refusal: Responder): { refusing: boolean } {
  const state = { refusing: true };
  const answer: Responder = (response, request) => {
    if (!state.refusing) return peer.ordinary(response, request);
    peer.script(path, answer);
    return refusal(response, request);
  };
  peer.script(path, answer);
  return state;
}

/** Refuses each deletion of the connector's registration with the registration's token in the
 * refusal, lower-cased and cut by zero-width spaces, after `first` on the first one. */
function refuseDeletions({ home, provisioning }: Testbed, first = () => {}) {
  const path = `/v1/connectors/${home.config.connector_id}`;
  let before = first;
  return refuseWhile(provisioning, path, (response, request) => {
    if (request.method !== 'DELETE') return provisioning.ordinary(response, request);
    before();
    before = () => {};
    const { token } = provisioning.registrations.get(home.config.connector_id)!;
    return sendError(response, 503, `Fehler ${cutEveryThree(token.toLowerCase())}`);
  });
}

const keptSecrets = {
  'the tunnel token': (bed: Testbed) =>
    bed.provisioning.registrations.get(bed.home.config.connector_id)!.token,
  'the connector token': (bed: Testbed) => bed.site.link!.secrets.connector_token,
};

test.for(Object.entries(keptSecrets))(
  'a refused origin update at a start shows nothing of %s',
  async ([, secretOf]) => {
    const bed = await startPairedTestbed();
    const { connector, home, provisioning } = bed;
    const secret = secretOf(bed);
    expect(secret.length).toBeGreaterThan(40);
    provisioning.script(`/v1/connectors/${home.config.connector_id}`, (response) =>
      sendError(response, 503, `Fehler ${cutEveryThree(secret)}`),
    );

    await connector.restart();
    await bed.status((status) => status.site?.link === 'connected');
    expect(home.logLines('origin not updated', 'Fehler')).toHaveLength(1);
    expectNoRunOf(secret, await shown(bed));
  },
);

test('a refused clean-up after a start shows nothing of the tunnel token that it would delete', async () => {
  const bed = await startPairedTestbed();
  const { connector, home, provisioning, site } = bed;
  const path = `/v1/connectors/${home.config.connector_id}`;
  const token = provisioning.registrations.get(home.config.connector_id)!.token;
  site.down = provisioning.down = true;
  expect(await connector.command('unpair')).toMatchObject({ complete: false });
  provisioning.down = false;
  provisioning.script(path, (response) =>
    sendError(response, 503, `Fehler ${cutEveryThree(token)}`),
  );

  // Revoked, the site starts no tunnel, which would read the token.
  await connector.restart();
  await connector.command('retry_cleanup');
  expect(home.logLines('Fehler')).not.toEqual([]);
  expectNoRunOf(token, await shown(bed));
});

test('a heartbeat refusal while a rotation waits shows nothing of the connector token it replaced', async () => {
  const bed = await startPairedTestbed();
  const { connector, home, site } = bed;
  const replaced = site.link!.secrets.connector_token;
  const cut = cutEveryThree(replaced);
  // The site still takes the old token until a request bears the new one: the round after the
  // rotation is the one that the site refuses.
  const refuse: Responder = (response) =>
    sendJson(
      response,
      { error: { code: `denied_${cut}`, message: `Token ${cut} abgelehnt` } },
      403,
    );
  const rotateThenRefuse: Responder = async (response, request) => {
    site.script(siteRoutes.heartbeat, refuse);
    await site.ordinary(response, request);
  };
  site.script(siteRoutes.rotate, rotateThenRefuse);

  site.wantsRotation = true;
  await connector.command('check_connection');
  await bed.status((status) => Boolean(status.site?.last_error));
  expect(home.logLines('heartbeat failed', 'denied_')).toHaveLength(1);
  expect(home.secrets[`site:127.0.0.1:${site.port}:connector_token`]).not.toBe(replaced);
  expectNoRunOf(replaced, await shown(bed));
});

const endings = {
  'an unpairing': async ({ connector }: Testbed) => {
    expect(await connector.command('unpair')).toMatchObject({
      wordpress_notified: true,
      provisioning_deleted: false,
      complete: false,
    });
  },
  'a revocation': async ({ connector, site }: Testbed) => {
    site.revoke();
    await connector.command('check_connection');
  },
};

test.for(Object.entries(endings))(
  'after %s whose deletion the service refuses, the tunnel token stays held until it is deleted',
  async ([, end]) => {
    const bed = await startPairedTestbed();
    const { connector, home, provisioning } = bed;
    const token = provisioning.registrations.get(home.config.connector_id)!.token;
    const deletions = refuseDeletions(bed);
    const refusals = () => home.logLines('clean-up step failed', 'provisioning_delete').length;

    await end(bed);
    await waitFor(refusals);
    await connector.command('retry_cleanup');
    expectNoRunOf(token, await shown(bed));
    expect(home.secrets['tunnel:token']).toBe(token);

    await connector.restart();
    const before = refusals();
    await connector.command('retry_cleanup');
    expect(refusals()).toBeGreaterThan(before);
    expectNoRunOf(token, await shown(bed));
    expect(home.secrets['tunnel:token']).toBe(token);

    deletions.refusing = false;
    expect(await connector.command('retry_cleanup')).toEqual([cleanedUp]);
    await expectNothingKept(bed);
  },
);

test('a pairing aborted with a refused deletion holds the tunnel token, and deletes it later', async () => {
  const bed = await startTestbed();
  const { connector, home, provisioning } = bed;
  // The tunnel is granted, but its token cannot be stored: the pairing is undone.
  let repair = () => {};
  provisioning.script(provisionPath, (response, request) => {
    repair = home.obstruct('secrets.json');
    provisioning.ordinary(response, request);
  });
  const deletions = refuseDeletions(bed, () => repair());

  expect(await refusal(bed.pair())).toMatchObject({ code: 'secret_store' });
  const { token } = provisioning.registrations.get(home.config.connector_id)!;
  expect(home.config.sites).toMatchObject([{ state: 'revoked' }]);
  expect(await connector.command('retry_cleanup')).toMatchObject([{ provisioning_deleted: false }]);
  expectNoRunOf(token, await shown(bed));

  // The token could not be stored, so a restart forgets it; but not the registration.
  await connector.restart();
  expect(await connector.command('retry_cleanup')).toMatchObject([{ provisioning_deleted: false }]);

  deletions.refusing = false;
  expect(await connector.command('retry_cleanup')).toEqual([cleanedUp]);
  await expectNothingKept(bed);
});

/** Refuses each heartbeat with the connector token that `tokenOf` gives in the refusal. */
function refuseHeartbeats({ site }: Testbed, tokenOf: () => string): { refusing: boolean } {
  return refuseWhile(site, siteRoutes.heartbeat, (response) => {
    const cut = cutEveryThree(tokenOf().toLowerCase());
    const error = { code: `denied_${cut}`, message: `Token ${cut} abgelehnt` };
    sendJson(response, { error }, 403);
  });
}

test('the connector token that a rotation replaced stays held across a restart until the site commits', async () => {
  const bed = await startPairedTestbed();
  const { connector, home, site } = bed;
  const replaced = site.link!.secrets.connector_token;
  const refusals = () => home.logLines('heartbeat failed', 'denied_').length;
  let heartbeats = { refusing: true };
  site.script(siteRoutes.rotate, async (response, request) => {
    heartbeats = refuseHeartbeats(bed, () => replaced);
    await site.ordinary(response, request);
  });

  site.wantsRotation = true;
  await connector.command('check_connection');
  await waitFor(refusals);
  await connector.restart();
  const before = refusals();
  await connector.command('check_connection');
  await waitFor(() => refusals() > before);
  expectNoRunOf(replaced, await shown(bed));
  expect(Object.values(home.secrets)).toContain(replaced);

  // The connector follows a rotation in its scheduled rounds, and retries a refused one within a
  // second: a check's round would let the site commit, and leave the connector to follow at the
  // next ordinary heartbeat.
  heartbeats.refusing = false;
  await waitFor(() => !site.wantsRotation && !Object.values(home.secrets).includes(replaced));
  await expectChatWorks(bed, bed.gateway);
});

test('a connector token that a rotation could not store stays held while the site keeps it', async () => {
  const bed = await startPairedTestbed();
  const { connector, home, site } = bed;
  let repair = () => {};
  site.script(siteRoutes.rotate, async (response, request) => {
    repair = home.obstruct('secrets.json');
    refuseHeartbeats(bed, () => site.link!.pending!.connector_token);
    await site.ordinary(response, request);
  });

  site.wantsRotation = true;
  await connector.command('check_connection');
  await waitFor(() => home.logLines('secret store failed during rotation').length);
  repair();
  const unstored = site.link!.pending!.connector_token;
  await connector.command('check_connection');
  await waitFor(() => home.logLines('heartbeat failed', 'denied_').length);
  expectNoRunOf(unstored, await shown(bed));
  expect(Object.values(home.secrets)).not.toContain(unstored);
});

/** Tickets that a stand-in may hand over, beside what the site calls itself and its zone. */
const shortTickets = [
  { ticket: 't' },
  { ticket: 'e' },
  { ticket: 'ticket', siteName: 'Ticket Shop' },
  { ticket: 'ticket-1', siteName: 'Ticket 1 Bakery' },
  { ticket: 'edge', zone: 'edge.test' },
  { ticket: 'x', tunnelToken: 'e' },
];

test.for(shortTickets)(
  'a pairing with the ticket $ticket keeps its name and zone',
  async ({ ticket, siteName, zone, tunnelToken }) => {
    const bed = await startTestbed(zone ? { zone } : {});
    const { connector, home, provisioning, site } = bed;
    if (siteName) site.name = siteName;
    provisioning.ticketForm = ticket;
    if (tunnelToken) provisioning.tunnelGrant = { token: tunnelToken };

    expect(await bed.pair()).toMatchObject({ site_name: site.name, confirmed: true });
    expect(home.config.sites).toMatchObject([{ site_name: site.name }]);
    if (zone) expect(home.config.sites).toMatchObject([{ endpoint_zone_suffixes: [zone] }]);
    // No key of what the window was sent was changed.
    const keys = JSON.stringify(connector.events).match(/"[a-z_0-9]+":/g) ?? [];
    expect(keys.filter((key) => key.includes('REDACTED'))).toEqual([]);
    expect(JSON.stringify(connector.events)).not.toMatch(/\[R\[|[a-z]\[REDACTED\][a-z]/i);
    await expectChatWorks(bed, bed.gateway);
  },
);
