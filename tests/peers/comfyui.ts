// A stand-in for the ComfyUI server. It checks a graph, and paints hills in place of running it.
// `script(path, …)` makes it misbehave.
import { randomUUID } from 'node:crypto';
import type { ServerResponse } from 'node:http';
import { nodeClasses, nodeErrors, type Graph, type NodeClasses } from './comfyui-nodes.ts';
import { HttpPeer, sendJson, type PeerRequest } from './http.ts';
import { encodePng, type Picture } from './png.ts';

/** How long every prompt has run, according to its history. */
export const computeMs = 3500;

export class Prompt {
  readonly id = randomUUID();
  /** "forgotten" is neither in the queue nor in the history, as after a restart of the server. */
  state: 'pending' | 'running' | 'success' | 'error' | 'interrupted' | 'forgotten' = 'pending';

  constructor(readonly graph: Graph) {}

  get filename(): string {
    return `${this.input('filename_prefix')}_00001_.png`;
  }

  get picture(): Picture {
    const number = (name: string) => Number(this.input(name));
    return paintHills(number('width'), number('height'), number('seed'));
  }

  /** Like the real server, it gives away the whole graph in a text chunk. */
  get png(): Buffer {
    return encodePng(this.picture, { prompt: JSON.stringify(this.graph) });
  }

  get history(): object {
    const { id: prompt_id, state, filename } = this;
    if (state !== 'success' && state !== 'error' && state !== 'interrupted') return {};
    const completed = state === 'success';
    const timestamp = 1_790_000_000_000;
    const messages = [
      ['execution_start', { prompt_id, timestamp }],
      ['execution_cached', { prompt_id, timestamp, nodes: [] }],
      [`execution_${state}`, { prompt_id, timestamp: timestamp + computeMs }],
    ];
    const saver = Object.keys(this.graph).find((id) => this.graph[id]?.class_type === 'SaveImage');
    const images = [{ filename, subfolder: '', type: 'output' }];
    const status = { status_str: completed ? 'success' : 'error', completed, messages };
    return { [prompt_id]: { outputs: completed ? { [String(saver)]: { images } } : {}, status } };
  }

  private input(name: string): unknown {
    return Object.values(this.graph).find(({ inputs }) => name in inputs)?.inputs[name];
  }
}

export class ComfyPeer extends HttpPeer {
  version = '0.42.0';
  /** Every prompt that was taken. A test moves one on by setting its `state`. */
  readonly prompts: Prompt[] = [];
  /** The state that a new prompt is in at once. */
  newPromptState: Prompt['state'] = 'success';
  /** Makes it an installation with other nodes. */
  editNodes: (classes: NodeClasses) => unknown = () => {};

  /** It offers the weight files that lie in `modelsDir` at the time. */
  constructor(readonly modelsDir: string) {
    super();
  }

  get lastPrompt(): Prompt {
    const prompt = this.prompts.at(-1);
    if (!prompt) throw new Error('no prompt has arrived');
    return prompt;
  }

  /** Takes the prompt of a request to "/prompt", for a script that answers in its own way. */
  enqueue(request: PeerRequest): Prompt {
    const prompt = new Prompt(JSON.parse(request.body).prompt);
    prompt.state = this.newPromptState;
    this.prompts.push(prompt);
    return prompt;
  }

  protected respond(response: ServerResponse, request: PeerRequest) {
    const [, route, name = '', jobId] = request.path.split('/');
    switch (`${request.method} ${route}`) {
      case 'GET system_stats':
        return sendJson(response, { system: { comfyui_version: this.version }, devices: [] });
      case 'GET object_info':
        return sendJson(response, { [name]: this.classes()[name] });
      case 'POST prompt':
        return this.takePrompt(response, request);
      case 'GET queue':
        return sendJson(response, {
          queue_running: this.queued('running'),
          queue_pending: this.queued('pending'),
        });
      case 'GET history':
        return sendJson(response, this.find(name)?.history ?? {});
      case 'POST api':
        return sendJson(response, { cancelled: this.cancel(this.find(jobId)) });
      case 'GET view':
        return this.sendPicture(response, request.query);
      default:
        return response.writeHead(404).end();
    }
  }

  private classes(): NodeClasses {
    const classes = nodeClasses(this.modelsDir);
    this.editNodes(classes);
    return classes;
  }

  private find(promptId?: string): Prompt | undefined {
    return this.prompts.find(({ id }) => id === promptId);
  }

  private queued(state: Prompt['state']): unknown[] {
    return this.prompts.flatMap((each, number) =>
      each.state === state ? [[number, each.id, each.graph, {}, []]] : [],
    );
  }

  private takePrompt(response: ServerResponse, request: PeerRequest) {
    const node_errors = nodeErrors(JSON.parse(request.body).prompt, this.classes());
    if (Object.keys(node_errors).length > 0) {
      const error = { type: 'prompt_outputs_failed_validation' };
      return sendJson(response, { error, node_errors }, 400);
    }
    const number = this.prompts.length;
    sendJson(response, { prompt_id: this.enqueue(request).id, number, node_errors });
  }

  private cancel(prompt?: Prompt): boolean {
    if (prompt?.state !== 'pending' && prompt?.state !== 'running') return false;
    prompt.state = prompt.state === 'running' ? 'interrupted' : 'forgotten';
    return true;
  }

  private sendPicture(response: ServerResponse, query: URLSearchParams) {
    const prompt = this.prompts.find(({ filename }) => filename === query.get('filename'));
    if (prompt?.state !== 'success' || query.get('type') !== 'output')
      response.writeHead(404).end();
    else response.writeHead(200, { 'content-type': 'image/png' }).end(prompt.png);
  }
}

/** Ranges of hills under an evening sky. The grain keeps the file from shrinking to one chunk. */
function paintHills(width: number, height: number, seed: number): Picture {
  const pixels = Buffer.alloc(width * height * 3);
  let random = seed;
  const grain = () => (random = (Math.imul(random, 1664525) + 1013904223) >>> 0) >>> 28;
  for (let x = 0; x < width; x++) {
    const ridges = [0, 1, 2].map((range) => {
      const phase = (x / width) * (5 + 2 * range) + seed + 4 * range;
      return 0.5 + 0.14 * range + 0.06 * Math.sin(phase) + 0.02 * Math.sin(3.1 * phase);
    });
    for (let y = 0; y < height; y++) {
      const down = y / height;
      const ranges = ridges.filter((ridge) => down > ridge).length;
      const colour = ranges
        ? [130 - 35 * ranges, 130 - 25 * ranges, 160 - 35 * ranges]
        : [90 + 250 * down, 120 + 120 * down, 200 - 130 * down];
      colour.forEach((value, channel) => (pixels[(y * width + x) * 3 + channel] = value + grain()));
    }
  }
  return { width, height, pixels };
}
