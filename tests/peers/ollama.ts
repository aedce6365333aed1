// A stand-in for the Ollama server. `script('/api/chat', …)` makes it misbehave.
import { once } from 'node:events';
import type { ServerResponse } from 'node:http';
import { setTimeout as sleep } from 'node:timers/promises';
import { HttpPeer, sendJson, type PeerRequest, type Responder } from './http.ts';

export interface OllamaModel {
  name: string;
  capabilities: string[];
}

const details = { family: 'llama', parameter_size: '8.0B', quantization_level: 'Q4_K_M' };
const modified_at = '2026-01-02T03:04:05Z';

export function answerLine(content: string): string {
  const message = { role: 'assistant', content };
  return JSON.stringify({ model: 'llama3', created_at: modified_at, message, done: false }) + '\n';
}

/** The model has worked for two seconds, after half a second of loading. */
export function finalLine(content = ''): string {
  const message = { role: 'assistant', content };
  const durations = { total_duration: 2_500_000_000, load_duration: 500_000_000 };
  return JSON.stringify({ model: 'llama3', message, done: true, ...durations }) + '\n';
}

/** Waits while the reader is behind, and resolves to false once it has gone. */
export async function writeChunk(response: ServerResponse, chunk: string): Promise<boolean> {
  if (!response.write(chunk) && !response.destroyed) {
    const done = new AbortController();
    await Promise.race(['drain', 'close'].map((event) => once(response, event, done)));
    done.abort();
  }
  return !response.destroyed;
}

/** An answer that begins with `opening`, if any, and goes on only when the test says so. */
export function heldAnswer(opening?: string): Responder & { release: () => void } {
  let release = () => {};
  const released = new Promise<void>((resolve) => (release = resolve));
  const responder: Responder = async (response) => {
    if (opening) response.write(answerLine(opening));
    await released;
    response.end(finalLine());
  };
  return Object.assign(responder, { release });
}

export class OllamaPeer extends HttpPeer {
  version = '0.12.3';
  models: OllamaModel[] = [
    { name: 'llama3:latest', capabilities: ['completion', 'tools'] },
    { name: 'llava:7b', capabilities: ['completion', 'vision'] },
  ];
  /** The names of the models that are loaded. */
  running: string[] = [];
  /** What every chat is answered with; a stream gives it word by word. */
  answer = 'Servus aus dem Rechner!';
  millisecondsPerWord = 0;

  /** The bodies of the chats that have arrived. */
  get chats(): Record<string, unknown>[] {
    return this.requestsTo('/api/chat').map((request) => JSON.parse(request.body));
  }

  protected respond(response: ServerResponse, request: PeerRequest) {
    switch (request.path) {
      case '/api/version':
        return sendJson(response, { version: this.version });
      case '/api/tags':
        return sendJson(response, { models: this.models.map(listed) });
      case '/api/ps':
        return sendJson(response, { models: this.running.map((name) => ({ name })) });
      case '/api/show':
      case '/api/chat':
        break;
      default:
        // A program of an earlier test may still call the port that this one has been given.
        return response.writeHead(404).end('404 page not found');
    }
    const parsed = parsedBody(request.body);
    // Ollama answers a body that is not JSON as a bad request; the request itself stays recorded.
    if (!parsed) return sendJson(response, { error: 'unexpected end of JSON input' }, 400);
    const { model: name, stream = true } = parsed;
    const model = this.models.find((each) => [name, `${name}:latest`].includes(each.name));
    if (!model) return sendJson(response, { error: `model '${name}' not found` }, 404);
    if (request.path === '/api/show') return sendJson(response, shown(model));
    return stream ? this.streamAnswer(response) : response.end(finalLine(this.answer));
  }

  private async streamAnswer(response: ServerResponse) {
    response.writeHead(200, { 'content-type': 'application/x-ndjson' });
    for (const word of this.answer.split(/(?= )/)) {
      if (this.millisecondsPerWord > 0) await sleep(this.millisecondsPerWord);
      if (!(await writeChunk(response, answerLine(word)))) return;
    }
    response.end(finalLine());
  }
}

function parsedBody(body: string): { model?: string; stream?: boolean } | undefined {
  try {
    return JSON.parse(body);
  } catch {
    return undefined;
  }
}

function listed({ name }: OllamaModel) {
  const unforwarded = { remote_host: 'nas.local' };
  return { name, model: name, modified_at, size: 4e9, digest: 'ab12', details, ...unforwarded };
}

function shown({ capabilities }: OllamaModel) {
  return {
    modelfile: 'FROM /home/owner/.ollama/models/blobs/sha256-ab12',
    template: '{{ .Prompt }}',
    details,
    model_info: { 'llama.context_length': 8192 },
    capabilities,
    modified_at,
  };
}
