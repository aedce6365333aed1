// A site's client for the image commands of one product.
import { randomUUID } from 'node:crypto';
import { setTimeout as sleep } from 'node:timers/promises';
import type { GatewayClient, JsonReply } from './gateway-client.ts';
import type { Outgoing } from './http.ts';
import { sha256Hex } from './sealing.ts';

export const imageCommandPath = '/image-jobs/v1/command';

export interface Grant {
  grant: string;
  grant_revision: number;
  product: string;
  workflow_revision: string;
  model: string;
  expires_at: number;
}

export interface Discovery {
  version: number;
  backend: string;
  paused: boolean;
  routes: (Grant & { capabilities?: Record<string, unknown> })[];
}

export interface Job {
  id: string;
  revision: number;
  state: string;
  expires_at: number;
  outputs: number;
}

export interface Manifest extends Record<string, unknown> {
  job_id: string;
  revision: string;
  bytes: number;
  sha256: string;
}

export interface Chunk {
  offset: number;
  next_offset: number;
  sha256: string;
  data: string;
}

export interface ImageReply {
  ok: boolean;
  error?: { code: string };
  discovery?: Discovery;
  job?: Job;
  manifest?: Manifest;
  chunk?: Chunk;
}

/** It suits both recipes. */
export const plainSpecification = {
  prompt: 'Hügel im Abendlicht',
  negative_prompt: '',
  width: 320,
  height: 256,
  seed: 7,
  steps: 8,
};
export type Specification = typeof plainSpecification;

/** A refused command throws an error whose message is its code; only `send` does not. */
export class ImageClient {
  /** The gateway is asked for anew each time, since a restart may move it. */
  constructor(
    private readonly gateway: () => GatewayClient,
    readonly grant: Grant,
  ) {}

  /** `members` replace those that name the grant. */
  send(action: object, members = {}, outgoing?: Outgoing): Promise<JsonReply<ImageReply>> {
    const { product, grant, grant_revision } = this.grant;
    const command = { product, grant, grant_revision, action, ...members };
    return this.gateway().sendSealed(imageCommandPath, command, outgoing);
  }

  discover(version: number | null = 2): Promise<Discovery> {
    return this.ask('discovery', { op: 'discover', version }, { grant: '', grant_revision: 0 });
  }

  /** `fields` replace those of the action, such as its `key`. */
  accept(wishes: Partial<Specification> = {}, fields = {}): Promise<Job> {
    return this.ask('job', {
      op: 'accept',
      key: randomUUID(),
      workflow_revision: this.grant.workflow_revision,
      specification: { ...plainSpecification, ...wishes },
      ttl_seconds: 3600,
      ...fields,
    });
  }

  start(job: Job, fields = {}): Promise<Job> {
    return this.ask('job', { op: 'start', job_id: job.id, machine_guard: 1, ...fields });
  }

  view(job: Job): Promise<Job> {
    return this.ask('job', { op: 'view', job_id: job.id });
  }

  poll(job: Job): Promise<Job> {
    return this.ask('job', { op: 'poll', job_id: job.id });
  }

  cancel(job: Job): Promise<Job> {
    return this.ask('job', { op: 'cancel', job_id: job.id });
  }

  manifest(job: Job, fields = {}): Promise<Manifest> {
    return this.ask('manifest', { op: 'manifest', job_id: job.id, ...fields });
  }

  chunk({ job_id, revision }: Manifest, offset: number): Promise<Chunk> {
    return this.ask('chunk', { op: 'chunk', job_id, revision, offset });
  }

  /** Fetches every chunk, and checks each digest. */
  async download(manifest: Manifest): Promise<Buffer> {
    const pieces = [];
    for (let offset = 0; offset < manifest.bytes;) {
      const chunk = await this.chunk(manifest, offset);
      const piece = Buffer.from(chunk.data, 'base64');
      if (sha256Hex(piece) !== chunk.sha256) throw new Error(`the chunk at ${offset} is damaged`);
      pieces.push(piece);
      offset = chunk.next_offset;
    }
    const png = Buffer.concat(pieces);
    if (sha256Hex(png) !== manifest.sha256) throw new Error('the picture is damaged');
    return png;
  }

  /** The whole way from a wish to its picture. */
  async order(wishes: Partial<Specification> = {}) {
    let job = await this.poll(await this.start(await this.accept(wishes)));
    while (job.state === 'pending' || job.state === 'running') {
      await sleep(100);
      job = await this.poll(job);
    }
    if (job.state !== 'ready') throw new Error(`the job is ${job.state}`);
    const manifest = await this.manifest(job);
    return { job, manifest, png: await this.download(manifest) };
  }

  private async ask<K extends keyof ImageReply>(answer: K, action: object, members = {}) {
    const { json, errorCode } = await this.send(action, members);
    if (!json.ok) throw new Error(errorCode ?? json.error?.code);
    return json[answer]!;
  }
}
