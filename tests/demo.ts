// `make demo`: the real connector pairs, chats, paints and unpairs, with stand-ins all around it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { styleText } from 'node:util';
import { Home } from './e2e/harness/home.ts';
import { ImageSetup, installModel } from './e2e/harness/image-setup.ts';
import { projectRoot } from './e2e/harness/target.ts';
import { Testbed } from './e2e/harness/testbed.ts';
import { ComfyPeer } from './peers/comfyui.ts';
import { GatewayClient } from './peers/gateway-client.ts';
import { ImageClient } from './peers/image-client.ts';
import { newSecret } from './peers/sealing.ts';

const pictureFile = 'build/demo/picture.png';
const onTerminal = process.stdout.isTTY;

function heading(text: string): void {
  console.log(`\n${onTerminal ? styleText('bold', text) : text}`);
}

function label(topic: string): string {
  const padded = `  ${topic.padEnd(11)}`;
  return onTerminal ? styleText('dim', padded) : padded;
}

function tell(topic: string, text: string): void {
  console.log(label(topic) + text);
}

async function pair(bed: Testbed): Promise<void> {
  heading('1. Pair with a site');
  const code = bed.site.newCode();
  tell('Site', `"${bed.site.name}" shows the code ${code}, and its owner enters it.`);
  assert((await bed.pair({ url: bed.site.url, newCode: () => code })).confirmed);

  const { tunnel, models } = await bed.status((status) => status.models.length);
  tell('Connector', `is paired, and reachable at ${tunnel.endpoint_host}.`);
  tell('', `It offers ${models.map(({ name }) => name).join(' and ')}.`);
}

async function chat({ ollama, gateway }: Testbed): Promise<void> {
  heading('2. Stream a sealed chat');
  const question = 'Write one line for our home page.';
  ollama.answer = 'Warm bread, early light: we have been up since four, so you need not be.';
  ollama.millisecondsPerWord = onTerminal ? 90 : 0;
  const request = { model: 'llama3', messages: [{ role: 'user', content: question }] };
  tell('Site', `asks: ${question}`);
  const { ct } = JSON.parse(gateway.seal('/api/chat', request).body);
  tell('Tunnel', `carries the question sealed, like ${ct.slice(0, 40)}…`);

  process.stdout.write(label('Model'));
  let answer = '';
  for await (const { message } of (await gateway.streamChat(request)).lines) {
    process.stdout.write(message?.content ?? '');
    answer += message?.content;
  }
  console.log();
  assert.equal(answer, ollama.answer);

  const stranger = { gatewayToken: newSecret('bac_gt_') };
  tell('Stranger', await refusal(new GatewayClient(gateway.url, stranger, gateway.host)));
}

async function paint({ connector, gateway }: Testbed, comfy: ComfyPeer): Promise<void> {
  heading('3. Approve a model and order a picture');
  const setup = new ImageSetup(connector);
  await setup.checked();
  const grant = await setup.approve(installModel(comfy, 'z-image'));
  tell('Owner', `approves ${grant.model} for the site.`);

  const wishes = { prompt: 'hills in the evening light', width: 768, height: 512 };
  tell('Site', `orders "${wishes.prompt}", ${wishes.width} × ${wishes.height}.`);
  const { png } = await new ImageClient(() => gateway, grant).order(wishes);
  const file = path.join(projectRoot, pictureFile);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, png);
  tell('Connector', `delivers ${Math.round(png.length / 1024)} KiB, saved as ${pictureFile}.`);
}

async function unpair({ connector, site, tunnel }: Testbed): Promise<void> {
  heading('4. Unpair');
  const formerSite = connector.gateway(site.credentials);
  assert((await connector.command<{ complete: boolean }>('unpair')).complete);
  assert.deepEqual(tunnel.running(), []);
  tell('Connector', 'has told the site, closed the tunnel and deleted the secrets.');
  tell('Site', await refusal(formerSite));
}

async function refusal(caller: GatewayClient): Promise<string> {
  const { status, errorCode } = await caller.chat();
  assert.equal(status, 401);
  return `tries to chat, and gets ${status} ${errorCode}.`;
}

const home = new Home();
const bed = new Testbed(home);
const comfy = new ComfyPeer(home.path('ComfyUI', 'models'));
try {
  heading('Brisal AI Local Connector');
  console.log('The connector is real. The site, the tunnel and the models are stand-ins.');
  await Promise.all([bed.start(), comfy.listen()]);
  await pair(bed);
  await chat(bed);
  await paint(bed, comfy);
  await unpair(bed);
  console.log('\n`make run` starts the application itself.');
} finally {
  await Promise.all([bed.close(), comfy.close()]).finally(() => home.close());
}
