// Chat and image work on one machine.
import { describe, expect, test } from 'vitest';
import type { GatewayClient } from '../../peers/gateway-client.ts';
import { heldAnswer } from '../../peers/ollama.ts';
import { installModel, startBesideComfy, startImageConnector } from '../harness/images.ts';
import { refusal, waitFor, type Connector } from '../harness/index.ts';

const background = { brisal_priority: 'background' };
const interactive = { brisal_priority: 'interactive' };

async function loadOf(gateway: GatewayClient) {
  return (await gateway.send<{ load: Record<string, unknown> }>('/brisal/v1/status')).json.load;
}

test('a picture waits for the chat under way, unless it is in a rush', async () => {
  const limits = { max_concurrency: 2, requests_per_minute: 600 };
  const { comfy, gateway, images, model, ollama, setup } = await startImageConnector('z-image', {
    config: { limits },
  });
  const answer = heldAnswer('Einen Moment');
  ollama.script('/api/chat', answer);
  const chat = await gateway.streamChat();

  const job = await images.accept();
  await expect(images.start(job)).rejects.toThrow('resource_text_first');
  await expect(images.start(job, { machine_guard: null })).rejects.toThrow('image_capacity_busy');
  expect(await refusal(setup.approve(model, { replaceModel: true }))).toMatchObject({
    code: 'image_capacity_busy',
  });
  expect(comfy.prompts).toEqual([]);
  expect(await loadOf(gateway)).toMatchObject({ kind: 'text', image_start_waiting: 1 });

  // Meanwhile, background work leaves the memory free behind it.
  await gateway.chat(background);
  expect(ollama.chats.at(-1)).toMatchObject({ keep_alive: 0 });

  await images.start(job, { rush: true });
  expect(await loadOf(gateway)).toMatchObject({ kind: 'both', image_start_waiting: 0 });
  answer.release();
  expect(await chat.text()).toBe('Einen Moment');
});

test('a running picture holds back background chat and other pictures, across a restart', async () => {
  const { comfy, connector, images, setup, site } = await startImageConnector();
  comfy.newPromptState = 'running';
  const job = await images.start(await images.accept());
  const next = await images.accept();

  const expectMachineHeld = async () => {
    const gateway = connector.gateway(site);
    expect(await gateway.chat(background)).toMatchObject({
      status: 429,
      json: { reason: 'resource_image_running', dispatched: false },
    });
    await expect(images.start(next, { rush: true })).rejects.toThrow('image_capacity_busy');
    expect((await gateway.chat(interactive)).status).toBe(200);
  };
  await expectMachineHeld();
  await connector.restart();
  await setup.checked();
  await expectMachineHeld();

  comfy.lastPrompt.state = 'success';
  await images.poll(job);
  expect((await connector.gateway(site).chat(background)).status).toBe(200);
});

describe('hashing a huge weight file', () => {
  const extraBytes = 63 * 2 ** 30;

  /** Chats while the hash runs, and then quits in the middle of it. */
  async function expectNoObstacle(connector: Connector, gateway: GatewayClient, answer: string) {
    const memoryBefore = connector.memoryMiB();
    const readBefore = connector.mibRead();
    await waitFor(() => connector.mibRead() > readBefore + 256, 'the hash to be under way');
    expect(connector.memoryMiB('VmHWM') - memoryBefore).toBeLessThan(128);
    expect(await (await gateway.streamChat(interactive)).text()).toBe(answer);

    let read = 0;
    const watching = setInterval(() => (read = Math.max(read, connector.mibRead())), 10);
    // The program may end before it has answered.
    connector.command('quit_app').catch(() => {});
    expect(await connector.exitStatus.finally(() => clearInterval(watching))).toBe(0);
    expect(read * 2 ** 20).toBeLessThan(extraBytes / 2);
  }

  test('for a preview takes little memory, and holds up neither chat nor quitting', async () => {
    const { comfy, connector, gateway, ollama, setup } = await startBesideComfy();
    const preview = setup.preview(installModel(comfy, 'checkpoint', { extraBytes }));
    const outcome = preview.catch((error: Error) => error.message);
    await expectNoObstacle(connector, gateway, ollama.answer);
    expect(await outcome).toBe('the connector has ended, with status 0');
  });

  test('after a start holds up only image work and background chat', async () => {
    const { comfy, connector, images, ollama, setup, site } = await startImageConnector();
    installModel(comfy, 'z-image', { extraBytes });
    await connector.restart({ duringImageCheck: true });
    const gateway = connector.gateway(site);

    expect(await setup.status()).toMatchObject({ state: 'checking' });
    expect(await setup.maintenance()).toMatchObject({ revision: '', needs_recovery: false });
    expect(await connector.refusal('recheck_image_files')).toMatchObject({
      code: 'image_capacity_busy',
    });
    await expect(images.discover()).rejects.toThrow('endpoint_not_allowed');
    expect((await gateway.chat(background)).json).toMatchObject({ reason: 'image_recovery' });
    await expectNoObstacle(connector, gateway, ollama.answer);
  });
});
