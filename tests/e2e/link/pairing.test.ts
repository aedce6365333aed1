import { execFileSync } from 'node:child_process';
import { once } from 'node:events';
import https from 'node:https';
import type { AddressInfo } from 'node:net';
import { expect, onTestFinished, test } from 'vitest';
import { sendError, sendJson, type Responder } from '../../peers/http.ts';
import { provisionPath } from '../../peers/provisioning.ts';
import { SitePeer, siteRoutes } from '../../peers/site.ts';
import { newTunnelToken } from '../../peers/tunnel.ts';
import {
  forThisTest,
  refusal,
  skipOnWindows,
  startPairedTestbed,
  startTestbed,
  waitFor,
  type Testbed,
} from '../harness/index.ts';
import { cleanedUp, expectChatWorks, expectNoRunOf, expectNothingKept } from './expectations.ts';

const refusedWith = (code: string) => ({ error: { code } });

function redirectTo(location: string, status = 307): Responder {
  return (response) => response.writeHead(status, { location }).end();
}

test('pairing through the cloud opens a tunnel to the gateway, and the site chats', async () => {
  const bed = await startTestbed();
  const { connector, provisioning, site, tunnel } = bed;

  expect(await bed.pair()).toEqual({
    host: '127.0.0.1',
    site_name: site.name,
    confirmed: true,
    last_error: null,
  });

  const registration = provisioning.registrations.get(bed.home.config.connector_id)!;
  expect(registration.originPort).toBe(connector.port);
  expect(tunnel.running()).toEqual([registration.token]);
  expect(site.link?.endpointUrl).toBe(`https://${registration.host}/`);
  expect(await bed.status()).toMatchObject({
    site: { name: site.name, link: 'connected', e2e: true },
    tunnel: { status: 'connected', provider: 'cloudflare', endpoint_host: registration.host },
  });
  expect(await (await bed.gateway.streamChat()).text()).toBe(bed.ollama.answer);

  await expect(bed.pair()).rejects.toMatchObject(refusedWith('already_paired'));
  expect(site.requestsTo(siteRoutes.pair)).toHaveLength(1);
});

// A name that looks like a secret, also where a control character is all that parts the token from
// the word before, is dropped; another loses what would garble it on the screen, but a tab or a line
// break between two words leaves a blank.
test.for([
  ['heyJudeAssistant – surveyJobs/llama3', 'heyJudeAssistant – surveyJobs/llama3'],
  ['Bäckerei Müller 🍞 – Brot/Kuchen', 'Bäckerei Müller 🍞 – Brot/Kuchen'],
  ['Bäckerei\tMüller', 'Bäckerei Müller'],
  ['Bäckerei Müller\nBerlin', 'Bäckerei Müller Berlin'],
  ['\tBäckerei \r\nMüller\u0001s\u202e Laden\n', 'Bäckerei Müllers Laden'],
  ['Line1\r\nLine2\u001b[31mRED\u007f\u0085\u202eevil', 'Line1 Line2RED evil'],
  ['Blog eyJhbGciOiJIUzI1NiJ9', ''],
  ['Blog\neyJhbGciOiJIUzI1NiJ9', ''],
  ['Blog\u0001eyJhbGciOiJIUzI1NiJ9', ''],
  ['Blog\teyJhbGciOiJIUzI1NiJ9', ''],
] as const)('the site name %j is kept as %j', async ([name, stored]) => {
  const bed = await startTestbed();
  bed.site.name = name;
  expect(await bed.pair()).toMatchObject({ site_name: stored, confirmed: true });
  expect(await bed.status()).toMatchObject({ site: { name: stored } });
  expect(bed.home.config.sites).toMatchObject([{ site_name: stored }]);
});

test("pairing under the owner's own domain leaves the cloud out of it", async () => {
  const bed = await startPairedTestbed({ mode: 'custom' });
  const { connector, ownTunnel, site, tunnel } = bed;

  expect(JSON.parse(site.requestsTo(siteRoutes.pair)[0]!.body)).toMatchObject({
    provisioning_mode: 'custom',
    endpoint_url: 'https://ai.example.com/',
  });
  expect(site.link?.endpointUrl).toBe('https://ai.example.com/');
  await expectChatWorks(bed, bed.gateway);

  await connector.restart();
  await bed.status((status) => status.tunnel.status === 'connected');
  expect(tunnel.running()).toEqual([ownTunnel.token]);
  await expectChatWorks(bed, bed.gateway);

  expect(await connector.command('unpair')).toEqual(cleanedUp);
  await expectNothingKept(bed);
  expect(bed.home.secrets['tunnel:custom_token']).toBe(ownTunnel.token);
  expect(bed.provisioning.requests).toEqual([]);
});

test('an endpoint that is not reachable yet is reported, and confirmed, as soon as it is', async () => {
  const bed = await startTestbed({ timings: { verify_window: 100 } });
  bed.tunnel.set('offline');

  expect(await bed.pair()).toMatchObject({ confirmed: false, last_error: 'tunnel_not_connected' });
  expect((await bed.status()).site?.link).toBe('pairing');
  expect(bed.site.link?.endpointUrl).toBeUndefined();
  // The site hears from the connector, but cannot reach it yet.
  expect(await bed.connector.command('check_connection')).toMatchObject({
    wordpress: { Err: 'tunnel_not_connected' },
  });

  bed.tunnel.set('offline', false);
  await bed.status(({ site }) => site?.link === 'connected');
  await expectChatWorks(bed, bed.gateway);
});

/** What the tunnel client cannot be given, or the configuration cannot hold. */
const unusableGrants = {
  'a token with control characters': { token: 'abc\u0000def\nGHI=J' },
  'a tunnel id with control characters': { tunnel_id: 'id\u0000\n\u001b[1m' },
  'a tunnel id that looks like a secret': { tunnel_id: 'eyJhbGciOiJIUzI1NiJ9' },
  'a tunnel id of 65 characters': { tunnel_id: 'a'.repeat(65) },
};

/** Of `length` characters in labels of at most 63, under `zone`. */
function zoneOfLength(length: number, zone: string): string {
  let name = zone;
  while (name.length < length) {
    name = `${'a'.repeat(Math.min(63, length - name.length - 1))}.${name}`;
  }
  return name;
}

interface Abort {
  step: string;
  code: string;
  /** Gives what repairs the damage, if anything must. */
  arrange(bed: Testbed): (() => void) | void;
}

const aborts: Abort[] = [
  {
    step: 'the site lacks the plug-in',
    code: 'connector_api_missing',
    arrange: ({ site }) =>
      site.script(siteRoutes.index, (response) => sendJson(response, { namespaces: ['wp/v2'] })),
  },
  {
    step: 'the site refuses the code',
    code: 'pairing_code_invalid',
    arrange: ({ site }) =>
      site.script(siteRoutes.pair, (response) => sendError(response, 403, 'pairing_code_invalid')),
  },
  {
    step: 'the site names an unknown provisioning service',
    code: 'provisioning_not_configured',
    arrange({ site, provisioning }) {
      const grant = { mode: 'cloudflare', service_url: site.url, ticket: 'ticket' };
      site.pairReply = { provisioning: { ...grant, endpoint_zone_suffixes: [provisioning.zone] } };
      return () => (site.pairReply = {});
    },
  },
  {
    step: 'the secrets cannot be stored',
    code: 'secret_store',
    arrange: ({ home }) => home.obstruct('secrets.json'),
  },
  {
    step: 'the configuration cannot be saved',
    code: 'secret_store',
    arrange: ({ home }) => home.obstruct('config.json'),
  },
  {
    step: 'the provisioning service refuses',
    code: 'provisioning_failed',
    arrange: ({ provisioning }) =>
      provisioning.script(provisionPath, (response) => sendError(response, 503, 'no_capacity')),
  },
  {
    step: 'the provisioning service registers, but its reply is garbled',
    code: 'provisioning_failed',
    arrange: ({ provisioning }) =>
      provisioning.script(provisionPath, (response, request) => {
        provisioning.mute(response, request);
        response.end('<html>');
      }),
  },
  ...Object.entries(unusableGrants).map(([what, grant]) => ({
    step: `the provisioning service grants ${what}`,
    code: 'provisioning_failed',
    arrange({ provisioning }: Testbed) {
      provisioning.tunnelGrant = grant;
      return () => (provisioning.tunnelGrant = {});
    },
  })),
  ...['?Authorization=abc', '?x=eyJhbGciOiJIUzI1NiJ9'].map((query) => ({
    step: `the site's heartbeat route ends in ${query}`,
    code: 'invalid_pair_response',
    arrange({ site }: Testbed) {
      site.pairReply = { heartbeat_url: site.url + siteRoutes.heartbeat + query };
      return () => (site.pairReply = {});
    },
  })),
  {
    step: 'the site names only a zone that looks like a secret',
    code: 'endpoint_zone_not_allowed',
    arrange({ site, provisioning }) {
      const zone = `eyJhbGciOiJIUzI1NiJ9.${provisioning.zone}`;
      const grant = { mode: 'cloudflare', service_url: provisioning.url, ticket: 'ticket' };
      site.pairReply = { provisioning: { ...grant, endpoint_zone_suffixes: [zone] } };
      return () => (site.pairReply = {});
    },
  },
  {
    step: 'the provisioning service grants an endpoint too long for a host name',
    code: 'provisioning_failed',
    arrange({ site, provisioning }) {
      // The longest zone leaves no room for the endpoint's own label.
      const zone = zoneOfLength(253, provisioning.zone);
      site.endpointZones = [zone];
      provisioning.endpointZone = zone;
      return () => {
        site.endpointZones = provisioning.endpointZone = undefined;
      };
    },
  },
  {
    step: 'the site revokes at the first heartbeat',
    code: 'connector_revoked',
    arrange: ({ site }) =>
      site.script(siteRoutes.heartbeat, (response) => {
        site.link = undefined;
        sendError(response, 401, 'connector_revoked');
      }),
  },
];

test.for(aborts)('when $step, nothing is kept and the next pairing works', async (abort) => {
  const bed = await startTestbed();
  const repair = abort.arrange(bed);

  await expect(bed.pair()).rejects.toMatchObject(refusedWith(abort.code));
  repair?.();
  await expectNothingKept(bed);
  expect(bed.site.link).toBeUndefined();

  await bed.pair();
  await expectChatWorks(bed, bed.gateway);
});

interface Echo {
  what: string;
  /** The refusal, made from the code that the site was sent. */
  error(code: string): { code: string; message: string };
  shown: { code: string; message?: string };
  /** From the code that the site was sent. */
  hidden(code: string): string[];
}

const written = (code: string) => `${code.slice(0, 4)}-${code.slice(4)}`;

// A site may echo a secret in its refusal: split by a control character, behind an escape sequence,
// or the very code that it was sent, in either form. Neither the window nor the log shows any of it.
const echoes: Echo[] = [
  {
    what: 'a token that a control character splits',
    error: () => ({
      code: 'bac_ct_JFQ5\u0001PkoHk9CXb_UEgMA0Q6Qtl9Qquwa9dFbwKbvkVJ4',
      message: '',
    }),
    shown: { code: '[REDACTED]' },
    hidden: () => ['PkoHk9CXb_UEgMA0Q6Qtl9Qquwa9dFbwKbvkVJ4'],
  },
  {
    what: 'a header whose value a control character parts from its name',
    error: () => ({
      code: 'rest_forbidden',
      message: 'Authorization:\u0001Bearer k9PqR7sT2wXyZ0aB',
    }),
    shown: { code: 'rest_forbidden', message: 'Authorization:[REDACTED]' },
    hidden: () => ['k9PqR7sT2wXyZ0aB'],
  },
  {
    what: 'a token behind an escape sequence',
    error: () => ({ code: '\u001b[32meyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ4In0', message: 'Fehler' }),
    shown: { code: '[REDACTED]', message: 'Fehler' },
    hidden: () => ['hbGciOiJIUzI1NiJ9', 'zdWIiOiJ4In0'],
  },
  {
    what: 'the code that it was sent',
    error: (code) => ({
      code: `code_${code.toLowerCase()}_used`,
      message: `Der Code ${written(code).toLowerCase()} ist abgelaufen.`,
    }),
    shown: { code: 'code_[REDACTED]_used', message: 'Der Code [REDACTED] ist abgelaufen.' },
    hidden: (code) => [code, written(code)],
  },
];

test.for(echoes)('a refusal that echoes $what shows none of it', async (echo) => {
  const bed = await startTestbed();
  let hidden: string[] = [];
  bed.site.script(siteRoutes.pair, (response, request) => {
    const { code } = JSON.parse(request.body) as { code: string };
    hidden = echo.hidden(code);
    sendJson(response, { error: echo.error(code) }, 403);
  });

  const refused = await refusal<{ code: string; message: string }>(bed.pair());
  expect(refused).toMatchObject(echo.shown);
  await waitFor(() => bed.home.logLines('pairing failed').length);
  const places = { refused: JSON.stringify(refused), log: bed.home.log };
  for (const [place, content] of Object.entries(places)) {
    const shown = hidden.filter((secret) => content.toUpperCase().includes(secret.toUpperCase()));
    expect(shown, place).toEqual([]);
  }
  await expectNothingKept(bed);
});

test('a refusal that writes the code it was sent with a zero-width space inside shows none of it', async () => {
  const bed = await startTestbed();
  let code = '';
  bed.site.script(siteRoutes.pair, (response, request) => {
    ({ code } = JSON.parse(request.body) as { code: string });
    const hidden = `${code.slice(0, 4)}\u200b${code.slice(4)}`;
    sendJson(
      response,
      { error: { code: 'expired', message: `Der Code ${hidden} ist abgelaufen.` } },
      403,
    );
  });

  const refused = await refusal<{ code: string; message: string }>(bed.pair());
  expect(refused).toMatchObject({
    code: 'expired',
    message: 'Der Code [REDACTED] ist abgelaufen.',
  });
  await waitFor(() => bed.home.logLines('pairing failed').length);
  const status = JSON.stringify(await bed.status());
  expectNoRunOf(code, { refused: JSON.stringify(refused), status, log: bed.home.log });
  await expectNothingKept(bed);
});

test('a provisioning refusal that names the ticket with a zero-width space inside logs none of it', async () => {
  const bed = await startTestbed();
  let ticket = '';
  bed.provisioning.script(provisionPath, (response, request) => {
    ({ ticket } = JSON.parse(request.body) as { ticket: string });
    const named = `${ticket.slice(0, 9)}\u200b${ticket.slice(9)}`;
    sendError(response, 403, `ticket_${named}_used`);
  });

  await expect(bed.pair()).rejects.toMatchObject(refusedWith('provisioning_failed'));
  await waitFor(() => bed.home.logLines('provisioning failed').length);
  expect(ticket).not.toBe('');
  expectNoRunOf(ticket, { log: bed.home.log, status: JSON.stringify(await bed.status()) });
  await expectNothingKept(bed);
});

test('a zone that is no host name is dropped, and the good one beside it pairs', async () => {
  const bed = await startTestbed();
  const { home, provisioning, site } = bed;
  const { zone } = provisioning;
  const odd = [
    ...[`*.${zone}`, `_tunnel.${zone}`, `bücher.${zone}`, `${zone}.`, zoneOfLength(254, zone)],
    ...[`x_&!*~$y.${zone}`, `a..${zone}`, `${'a'.repeat(64)}.${zone}`],
    ...['\r\n', ' ', '/', '#', '@', '\u007f', '\u202e'].map((char) => `e${char}u.${zone}`),
    // Reads as a token as it is sent, though not in the lower case in which it would be kept.
    `eyJhbGciOiJIUzI1.${zone}`,
  ];

  for (const alone of odd) {
    site.endpointZones = [alone];
    await expect(bed.pair(), JSON.stringify(alone)).rejects.toMatchObject(
      refusedWith('endpoint_zone_not_allowed'),
    );
    await expectNothingKept(bed);
  }
  expect(provisioning.requests).toEqual([]);

  site.endpointZones = [odd[0]!, zone, ...odd.slice(1)];
  expect(await bed.pair()).toMatchObject({ confirmed: true });
  expect(home.config.sites).toMatchObject([{ endpoint_zone_suffixes: [zone] }]);
  await expectChatWorks(bed, bed.gateway);
});

test('a zone and an endpoint written in capitals pair, and are kept in lower case', async () => {
  const bed = await startTestbed();
  const { home, provisioning, site } = bed;
  const longestLabel = `${'a'.repeat(63)}.${provisioning.zone}`;
  site.endpointZones = [`.${provisioning.zone.toUpperCase()}`, longestLabel];
  provisioning.endpointUrl = (host) => `https://${host.toUpperCase()}:443`;

  expect(await bed.pair()).toMatchObject({ confirmed: true });
  const { host } = provisioning.registrations.get(home.config.connector_id)!;
  expect(home.config.sites).toMatchObject([
    { endpoint_zone_suffixes: [provisioning.zone, longestLabel] },
  ]);
  expect(home.config.tunnel).toMatchObject({ endpoint_url: `https://${host}/` });
  expect(await bed.status()).toMatchObject({ tunnel: { endpoint_host: host } });
  await expectChatWorks(bed, bed.gateway);
});

test('a grant and a route that only resemble refused ones are kept as they were given', async () => {
  const bed = await startTestbed();
  const { home, provisioning, site, tunnel } = bed;
  // From the blank to the tilde; a key word with a value is too vague to count as a secret.
  const grant = { tunnel_id: 'tunnel 7~', token: ` ${newTunnelToken()}~` };
  const heartbeatUrl = `${site.url}${siteRoutes.heartbeat}?token=abcdefgh`;
  provisioning.tunnelGrant = grant;
  site.pairReply = { heartbeat_url: heartbeatUrl };

  expect(await bed.pair()).toMatchObject({ confirmed: true });
  expect(tunnel.running()).toEqual([grant.token]);
  expect(home.config.tunnel).toMatchObject({ tunnel_id: grant.tunnel_id });
  expect(home.config.sites).toMatchObject([{ heartbeat_url: heartbeatUrl }]);
  expect(site.requestsTo(siteRoutes.heartbeat)[0]?.query.get('token')).toBe('abcdefgh');
});

test('the address that WordPress reports is named, unless it is too long to be', async () => {
  const bed = await startTestbed();
  const { site } = bed;
  const reportHome = (path: string) =>
    site.script(siteRoutes.index, (response) =>
      sendJson(response, {
        home: `http://localhost:${site.port}/${path}`,
        namespaces: ['wp/v2', 'brisal-ai-connector/v1'],
      }),
    );

  reportHome('blog');
  const hint = `http://localhost:${site.port}/blog/`;
  await expect(bed.pair()).rejects.toMatchObject({
    error: { code: 'site_address_mismatch', hint },
  });
  expect(site.requestsTo(siteRoutes.pair)).toEqual([]);

  reportHome('a'.repeat(3_000_000));
  expect(await bed.pair()).toMatchObject({ confirmed: true });
});

test('an abort that cannot store or remove secrets keeps only its clean-up pending', async () => {
  const bed = await startTestbed();
  const { connector, home, provisioning, site } = bed;
  let repair = () => {};
  provisioning.script(provisionPath, (response, request) => {
    repair = home.obstruct('secrets.json');
    provisioning.ordinary(response, request);
  });

  await expect(bed.pair()).rejects.toMatchObject(refusedWith('secret_store'));
  repair();
  expect(home.config.sites).toMatchObject([
    { state: 'revoked', cleanup: { wordpress_unpair: true, secrets: true } },
  ]);
  expect((await connector.gateway(site.credentials).chat()).errorCode).toBe('unauthorized');

  expect(await connector.command('retry_cleanup')).toEqual([cleanedUp]);
  await expectNothingKept(bed);
  expect(site.link).toBeUndefined();
});

test('a pair reply that points to another origin is refused', async () => {
  const bed = await startTestbed();
  const stranger = await forThisTest(new SitePeer()).listen();

  for (const route of ['heartbeat', 'rotate', 'unpair'] as const) {
    bed.site.pairReply = { [`${route}_url`]: stranger.url + siteRoutes[route] };
    await expect(bed.pair(), route).rejects.toMatchObject(refusedWith('invalid_pair_response'));
    await expectNothingKept(bed);
  }
  expect(stranger.requests).toEqual([]);
});

test('neither the code nor a token follows a redirect', async () => {
  const bed = await startTestbed();
  const { connector, site } = bed;
  const stranger = await forThisTest(new SitePeer()).listen();
  const redirect = (route: string) => site.script(route, redirectTo(stranger.url + route));

  for (const route of [siteRoutes.index, siteRoutes.pair]) {
    redirect(route);
    await expect(bed.pair(), route).rejects.toMatchObject(refusedWith('foreign_redirect'));
  }
  await bed.pair();

  redirect(siteRoutes.heartbeat);
  await connector.command('check_connection');
  await waitFor(() => bed.home.logLines('heartbeat failed', 'foreign_redirect').length);

  redirect(siteRoutes.rotate);
  site.wantsRotation = true;
  await connector.command('check_connection');
  await waitFor(() => bed.home.logLines('rotation failed', 'foreign_redirect').length);

  redirect(siteRoutes.unpair);
  expect(await connector.command('unpair')).toMatchObject({ wordpress_notified: false });
  expect(stranger.requests).toEqual([]);
});

test('a site with an untrusted certificate is sent nothing', async (context) => {
  skipOnWindows(context, 'Wine accepts any certificate');
  const bed = await startTestbed();
  const selfSigned = execFileSync(
    'openssl',
    `req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -noenc -keyout - -subj /CN=site
     -addext subjectAltName=IP:127.0.0.1`.split(/\s+/),
    { stdio: 'pipe' },
  );
  let requests = 0;
  const server = https.createServer({ key: selfSigned, cert: selfSigned }, (_, response) => {
    ++requests;
    response.end();
  });
  await once(server.listen(0, '127.0.0.1'), 'listening');
  onTestFinished(() => void server.close());
  const brokenOff = once(server, 'tlsClientError');

  const url = `https://127.0.0.1:${(server.address() as AddressInfo).port}`;
  const pairing = bed.pair({ url, newCode: () => 'ABC7-K92P' });
  await expect(pairing).rejects.toMatchObject(refusedWith('network'));
  expect((await brokenOff)[0].code).toBe('ERR_SSL_TLSV1_ALERT_UNKNOWN_CA');
  expect(requests).toBe(0);
});

test.for(['cloud', 'custom'] as const)(
  "in %s mode no secret gets into the configuration, the log, the window or a child's arguments",
  async (mode) => {
    const bed = await startPairedTestbed({ mode, env: { BRISAL_CONNECTOR_LOG: 'trace' } });
    const { connector, home, site, tunnel } = bed;
    site.wantsRotation = true;
    await connector.command('check_connection');
    await waitFor(() => !site.wantsRotation);
    await expectChatWorks(bed, bed.gateway);

    // A site may echo anything in an error.
    const message = `Bearer ${site.link!.secrets.connector_token}`;
    site.script(siteRoutes.heartbeat, (response) =>
      sendJson(response, { error: { code: message, message } }, 500),
    );
    await connector.command('check_connection');
    const config = home.read('config.json');
    const secrets = [...site.everySecret, ...Object.values(home.secrets)];
    await connector.command('unpair');
    await connector.close();

    const childArguments = tunnel.launches.map((launch) => launch.arguments);
    const places = { config, log: home.log, events: connector.events, childArguments };
    expect(secrets).toContain(tunnel.launches[0]?.token);
    for (const [place, content] of Object.entries(places)) {
      const leaked = secrets.filter((secret) => JSON.stringify(content).includes(secret));
      expect(leaked, place).toEqual([]);
    }
  },
);
