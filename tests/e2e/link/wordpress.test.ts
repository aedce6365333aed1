import { afterAll, beforeAll, expect, test } from 'vitest';
import { WordPress } from '../../peers/wordpress.ts';
import { startTestbed, waitFor } from '../harness/index.ts';
import { cleanedUp, expectNothingKept } from './expectations.ts';

const title = 'Bäckerei Sonnenschein';
const wordpress = new WordPress();
beforeAll(() => wordpress.install(title).then(() => {}));
afterAll(() => wordpress.close());

test.for([
  { permalinks: 'pretty', structure: '/%postname%/', restRoot: '/wp-json/' },
  { permalinks: 'plain', structure: '', restRoot: '/?rest_route=/' },
])(
  'a real WordPress with $permalinks permalinks pairs, chats, rotates and revokes',
  async (each) => {
    await wordpress.asOwner('permalinks', each.structure);
    const bed = await startTestbed();
    const { connector, home, ollama } = bed;
    const answered = { status: 200, text: ollama.answer };

    expect(await bed.pair(wordpress)).toMatchObject({ site_name: title, confirmed: true });
    expect(home.config.sites).toMatchObject([{ rest_base: wordpress.url + each.restRoot }]);
    expect(await wordpress.chat({ stream: false })).toEqual(answered);
    expect(await wordpress.chat({ stream: true })).toEqual(answered);

    const before = await wordpress.link();
    await wordpress.asOwner('rotate');
    await connector.command('check_connection');
    await waitFor(async () => (await wordpress.link())?.e2e_key !== before?.e2e_key);
    expect(await wordpress.chat({ stream: true })).toEqual(answered);

    await wordpress.asOwner('revoke');
    await connector.command('check_connection');
    await expectNothingKept(bed);
    expect(await wordpress.chat({ stream: false })).toEqual({ status: 401 });

    await bed.pair(wordpress);
    expect(await connector.command('unpair')).toEqual(cleanedUp);
    expect(await wordpress.link()).toBeNull();
  },
);
