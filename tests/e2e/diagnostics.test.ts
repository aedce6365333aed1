// The report that a user exports for support.
import fs from 'node:fs';
import type http from 'node:http';
import path from 'node:path';
import { expect, test } from 'vitest';
import { sendError, sendJson } from '../peers/http.ts';
import { provisionPath } from '../peers/provisioning.ts';
import { siteRoutes } from '../peers/site.ts';
import { newTunnelToken } from '../peers/tunnel.ts';
import {
  localPath,
  startPairedTestbed,
  startTestbed,
  waitFor,
  type Testbed,
} from './harness/index.ts';

test.each(['cloud', 'custom'] as const)(
  'with a %s tunnel, an export tells the state and holds no secret',
  async (mode) => {
    const config = { device_name: 'Laptop von Erika' };
    const bed = await startTestbed({ mode, config, env: { BRISAL_CONNECTOR_LOG: 'trace' } });
    const { connector, site, ollama, home } = bed;
    await bed.pair();
    await bed.status((status) => status.tunnel.status === 'connected');
    const prompt = 'Eine vertrauliche Frage';
    await bed.gateway.chat({ model: 'llama3', messages: [{ role: 'user', content: prompt }] });

    // Secrets turn up where they never should: in a model's name, and in the site's complaint.
    const { gatewayToken } = site.credentials;
    const tunnelTokens = bed.tunnel.running();
    const code = site.newCode();
    const planted = [gatewayToken, ...tunnelTokens, code];
    ollama.models.push(...planted.map((name) => ({ name, capabilities: ['completion', name] })));
    const error = { code: 'broken', message: planted.join(' ') };
    site.script(siteRoutes.heartbeat, (response) => sendJson(response, { error }, 500));
    await connector.command('check_connection');

    const file = localPath(await connector.command<string>('export_diagnostics'));
    expect(path.relative(home.dir, file)).toMatch(
      /^brisal-ai-connector-diagnose-\d{8}-\d{6}\.json$/,
    );
    const text = fs.readFileSync(file, 'utf8');
    const report = JSON.parse(text);
    expect(text).toBe(JSON.stringify(report, null, 2));
    expect(Object.keys(report).join(' ')).toBe(
      'format generated_at connector gateway ollama wordpress tunnel cleanup_pending logs',
    );
    expect(report).toMatchObject({
      format: 'brisal-ai-connector-diagnostics/1',
      connector: { id: home.config.connector_id, dev_mode: true },
      gateway: { port: connector.port, limits: { max_concurrency: 1 }, load: { kind: 'idle' } },
      ollama: { status: 'running', version: ollama.version, url_is_default: false },
      wordpress: { sites: [{ state: 'active', cleanup: { secrets: false } }] },
      tunnel: { status: 'connected' },
      logs: expect.arrayContaining([expect.stringContaining('connector started')]),
    });
    expect(report.ollama.models).toHaveLength(ollama.models.length);

    expect(tunnelTokens).toHaveLength(1);
    const stored = Object.values(home.secrets).flatMap(
      (value) => value.match(/[\w+/=-]{32,}/g) ?? [],
    );
    const personal = [prompt, ollama.answer, config.device_name, site.name, site.url];
    const secrets = [...site.everySecret, ...planted, ...stored, ...personal];
    expect(secrets.filter((secret) => text.includes(secret))).toEqual([]);
  },
);

test('a secret in a refusal of the provisioning service reaches neither the log nor an export', async () => {
  const bed = await startTestbed();
  const { connector, home, provisioning } = bed;
  // A tab, a quote, a sign of standard base64 or the cut to 64 characters sits beside a secret.
  const refusals = [
    { code: 'Authorization:\tBearer s3cr3tvalue99', secret: 's3cr3tvalue99' },
    { code: 'token="abcdef123456"', secret: 'abcdef123456' },
    { code: 'eyJhIjoiMTIzNDU2Nzg5MCJ9+abc/defSECRETPART==', secret: 'SECRETPART' },
    { code: `${'x'.repeat(49)} Bearer k9PqR7sT2wXy`, secret: 'k9PqR7s' },
  ];
  for (const { code } of refusals) {
    provisioning.script(provisionPath, (response) => sendError(response, 403, code));
    await expect(bed.pair()).rejects.toMatchObject({ error: { code: 'provisioning_failed' } });
  }

  const file = localPath(await connector.command<string>('export_diagnostics'));
  const { logs } = JSON.parse(fs.readFileSync(file, 'utf8'));
  const refused = home.logLines('provisioning failed');
  expect(refused).toHaveLength(refusals.length);
  expect(home.logLines('reason="provisioning_rejected" service_error="')).toEqual(refused);
  expect(logs.filter((line: string) => line.includes('provisioning failed'))).toEqual(refused);
  expect(refusals.filter(({ secret }) => home.log.includes(secret))).toEqual([]);
});

test('a control character inside or before a secret of a refusal leaves no part of it', async () => {
  const bed = await startTestbed();
  const { connector, home, provisioning, site } = bed;
  const padding = 'x'.repeat(53);
  const tunnelToken = newTunnelToken();
  // Dropped, a control character joins the parts of a token, or joins a token to the word before.
  // Beside the secrets, a harmless code that keeps all but its control character.
  const codes = [
    {
      sent: `${padding} bac_gt_ab\u0001cdefghijklmnopqrstuvwxyz0123456789ABCDEFG`,
      kept: `${padding} [REDACTED]`,
    },
    { sent: 'Bearer\tk9PqR7sT2wXyZ0aB', kept: '[REDACTED]' },
    { sent: `Token\n${tunnelToken}`, kept: 'Token[REDACTED]' },
    { sent: 'Code\nABCD-EFGH', kept: 'Code[REDACTED]' },
    { sent: 'code\u0007_expired', kept: 'code_expired' },
  ];
  // A heartbeat is not retried before the status is read.
  const refuse = (status: number, sent: string) => (response: http.ServerResponse) =>
    sendJson(response, { error: { code: sent, message: sent, retry_after: 600 } }, status);
  for (const { sent, kept } of codes) {
    site.script(siteRoutes.pair, refuse(403, sent));
    await expect(bed.pair()).rejects.toMatchObject({ error: { code: kept, message: kept } });
    expect(home.logLines('pairing failed', `reason="${kept}"`)).toHaveLength(1);

    provisioning.script(provisionPath, (response) => sendError(response, 403, sent));
    await expect(bed.pair()).rejects.toMatchObject({ error: { code: 'provisioning_failed' } });
    expect(home.logLines('provisioning failed', `service_error="${kept}"`)).toHaveLength(1);
  }

  await bed.pair();
  for (const { sent, kept } of codes) {
    site.script(siteRoutes.heartbeat, refuse(500, sent));
    const check = await connector.command('check_connection');
    expect(check).toMatchObject({ wordpress: { Err: kept } });
    expect((await bed.status()).site).toMatchObject({ last_error: kept });
    expect(home.logLines('heartbeat failed', `reason="${kept}"`)).toHaveLength(1);
  }
  const report = fs.readFileSync(
    localPath(await connector.command<string>('export_diagnostics')),
    'utf8',
  );
  const secrets = ['bac_gt_ab', 'k9PqR7sT2wXyZ0aB', tunnelToken.slice(8, 24), 'ABCD-EFGH'];
  expect(secrets.filter((secret) => home.log.includes(secret) || report.includes(secret))).toEqual(
    [],
  );
});

async function exportedReport({ connector }: Testbed) {
  const file = localPath(await connector.command<string>('export_diagnostics'));
  return JSON.parse(fs.readFileSync(file, 'utf8'));
}

test("a flood of strangers crowds the site's lines out of neither the log nor an export", async () => {
  const bed = await startPairedTestbed({ config: { limits: { requests_per_minute: 5 } } });
  const { gateway, home } = bed;
  const turnedAway = 'gateway: request turned away';
  const linesBesides = () =>
    home.log.split('\n').filter((line) => line && !line.includes(turnedAway));

  // A quiet log goes out as it is.
  const quiet = await exportedReport(bed);
  expect(quiet.logs).toEqual(home.log.split('\n').slice(0, quiet.logs.length));
  expect(quiet).not.toHaveProperty('logs_left_out');

  const stranger = { headers: { authorization: 'Bearer x' } };
  for (let request = 0; request < 1100; ++request) await gateway.send('/brisal/v1/ping', stranger);
  const statuses = [];
  for (let request = 0; request < 10; ++request) {
    statuses.push((await gateway.send('/brisal/v1/ping')).status);
  }
  expect(statuses.filter((status) => status === 429)).toHaveLength(5);
  // A request's line follows its reply.
  await waitFor(() => home.logLines('gateway: request route="ping" status=429').length === 5);
  expect(home.logLines('gateway: request route="ping" status=200').length).toBeGreaterThan(0);
  expect(home.logLines(turnedAway)).toHaveLength(1000);
  expect(home.logLines('too many refused requests to log each caller="stranger"')).toHaveLength(1);

  const kept = linesBesides();
  const flooded = await exportedReport(bed);
  expect(flooded.logs).toHaveLength(500);
  expect(flooded.logs).toEqual(expect.arrayContaining(kept));
  expect(kept).toEqual(
    expect.arrayContaining([expect.stringContaining('tunnel: endpoint verified')]),
  );
  // The oldest refusals made room for them.
  expect(flooded.logs_left_out).toBeGreaterThanOrEqual(kept.length);
});

test("a tunnel client that writes without end crowds the site's lines out of no export", async () => {
  const bed = await startPairedTestbed({ config: { limits: { requests_per_minute: 600 } } });
  const { gateway, home, tunnel } = bed;
  for (let request = 0; request < 40; ++request) {
    expect((await gateway.send('/brisal/v1/ping')).status).toBe(200);
  }
  // Each request's line follows its reply.
  const made = await waitFor(() => {
    const lines = home.logLines('gateway: request route="ping" status=200');
    return lines.length === 40 && lines;
  });

  await tunnel.complain(2000);
  await waitFor(() => home.logLines('too many cloudflared lines to log each').length);
  const exported = await exportedReport(bed);
  expect(exported.logs).toEqual(expect.arrayContaining(made));
  const complaints = exported.logs.filter((line: string) => line.includes('event="error"'));
  expect(complaints.length).toBeGreaterThan(0);
  expect(complaints.length).toBeLessThan(100);
});
