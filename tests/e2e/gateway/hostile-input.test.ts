import { expect, test } from 'vitest';
import { sealedContentType } from '../../peers/sealing.ts';
import { Connector, forThisTest, newHome, startPairedConnector } from '../harness/index.ts';

const notJson = 'Der Anfragekörper ist kein gültiges JSON.';
const manyKeys = Array.from({ length: 250_000 }, (_, index) => `"k${index}":0`).join();

const hostileBodies: [body: string | Buffer, error: string][] = [
  ['['.repeat(3e6), notJson],
  ['{"a":'.repeat(500_000) + 0 + '}'.repeat(500_000), notJson],
  [`{"model":"llama3",${manyKeys}}`, 'Das Feld „k0“ ist nicht erlaubt.'],
  [`{"model":"llama3"${',"k":0'.repeat(250_000)}}`, 'Das Feld „k“ ist nicht erlaubt.'],
  [Buffer.from('{"model":"llama3\xc3\x28"}', 'latin1'), notJson],
  ['{"model":"\\ud800"}', notJson],
  ['{"model":1e999}', notJson],
  [' '.repeat(9e6), 'Die Anfrage ist zu groß.'],
];

test('a hostile body gets its error, and the next request is served', async () => {
  const { gateway } = await startPairedConnector({ e2e: false });
  for (const [body, error] of hostileBodies) {
    for (const path of ['/api/chat', '/api/show']) {
      expect((await gateway.send(path, { body })).json).toEqual({ error });
    }
    expect((await gateway.chat()).status).toBe(200);
  }
  const undeclared = { body: ' '.repeat(5e6), headers: { 'transfer-encoding': 'chunked' } };
  expect((await gateway.send('/api/chat', undeclared)).errorCode).toBe('payload_too_large');
});

test('so does one inside an envelope, or in place of it', async () => {
  const { gateway } = await startPairedConnector();
  const headers = { 'content-type': sealedContentType };
  for (const [body, error] of hostileBodies) {
    const inside = await gateway.sendSealed('/api/chat', gateway.seal('/api/chat', body));
    expect(inside.json).toEqual({ error });
    const instead = await gateway.send('/api/chat', { body, headers });
    expect(instead.errorCode).toBe(inside.status === 413 ? 'payload_too_large' : 'e2e_invalid');
    expect((await gateway.chat()).status).toBe(200);
  }
});

test('a damaged config.json fails the start and is left untouched', async () => {
  const home = newHome();
  const damaged = home.read('config.json').slice(0, -1);
  home.write('config.json', damaged);

  const connector = forThisTest(new Connector(home));
  await expect(connector.start()).rejects.toThrow('startup_config');
  expect(await connector.exitStatus).toBe(1);
  expect(home.read('config.json')).toBe(damaged);
  expect(home.secrets).toEqual({});
});
